// pondglass-cli as a process: exit codes, messages, outputs, and parallel
// runs that give what a run in argument order gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/BatchTestUtil.h"

using testutil::CTempDir;
using testutil::ListDir;
using testutil::PictureSize;
using testutil::ReadBytes;
using testutil::WriteBytes;

namespace
{
// Outcome of one child process: its exit code and the bytes it wrote to standard output and
// standard error.
struct CRunResult
{
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

// Runs the program with the arguments; its output goes to files in strScratch.
CRunResult RunProgram(const std::string& strProgram, const std::vector<std::string>& args,
                      const std::string& strScratch)
{
    // Both capture files are removed before RunProgram returns, so a later ListDir of the scratch
    // folder, which lists hidden names too, sees only the test's own files.
    const std::string strOutFile = strScratch + "/.stdout";
    const std::string strErrFile = strScratch + "/.stderr";
    std::vector<char*> argv;
    std::vector<std::string> all = args;
    all.insert(all.begin(), strProgram);
    // The pointers are taken after the program name is inserted, and all is not resized
    // afterwards, so they stay valid until execv.
    for (std::string& strArg : all)
        argv.push_back(&strArg[0]);
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0)
    {
        // In the child, standard input reads /dev/null and both outputs go to files, so the
        // program sees no terminal on any of them.
        int nOut = open(strOutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int nErr = open(strErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int nNull = open("/dev/null", O_RDONLY);
        dup2(nNull, 0);
        dup2(nOut, 1);
        dup2(nErr, 2);
        execv(strProgram.c_str(), argv.data());
        // Reached only if execv fails; _exit ends the child without running the parent's exit
        // handlers or flushing its copied stdio buffers, and 127 marks the failure.
        _exit(127);
    }
    CRunResult result;
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    // A run killed by a signal reports 128 plus the signal number, as shells do: 128 + 11 = 139
    // for SIGSEGV.
    result.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
    result.strOut = ReadBytes(strOutFile);
    result.strErr = ReadBytes(strErrFile);
    std::remove(strOutFile.c_str());
    std::remove(strErrFile.c_str());
    return result;
}

CRunResult RunCli(const std::vector<std::string>& args, const std::string& strScratch)
{
    return RunProgram(PONDGLASS_CLI, args, strScratch);
}

int CountLines(const std::string& str)
{
    int n = 0;
    for (char ch : str)
        n += ch == '\n';
    return n;
}

bool Exists(const std::string& strPath)
{
    std::error_code ec;
    return std::filesystem::exists(strPath, ec);
}
}  // namespace

// Each usage error must exit with 2, print one line on standard error that starts with the
// program's name, print nothing on standard output and leave the output folder uncreated.
TEST(Cli, UsageErrorsWriteNothing)
{
    CTempDir dir;
    testutil::WriteSamplePng(dir / "a.png");
    const std::string strOut = dir / "out";
    const std::string strA = dir / "a.png";
    struct
    {
        std::vector<std::string> args;
        // A piece the error line must contain; it also labels the case in failure traces.
        const char* pszMessagePart;
    } const cases[] = {
        {{"-o", strOut}, "no FILE"},
        {{"-o", strOut, "--height", "abc", strA}, "'abc' is not a number"},
        {{"-o", strOut, "--quality", "9x", strA}, "not a number"},
        {{"-o", strOut, "--bogus", strA}, "unknown option '--bogus'"},
        {{"-o", strOut, "-x", strA}, "unknown option '-x'"},
        {{"-o", strOut, "--config", dir / "missing.ini", strA}, "missing.ini"},
        {{"-o", strOut, "--format", "gif", strA}, "'gif' is not one of"},
        {{"-o", strOut, "--unit", "mm", strA}, "'mm'"},
        {{"-o", strOut, "--blur", "strong", strA}, "'strong'"},
        {{"-o", strOut, "--background", "#12345", strA}, "'#12345'"},
        {{"-o", strOut, "-j", "0", strA}, "at least 1"},
        {{"-o", strOut, strA, "--quality"}, "needs a value"},
        {{"-o", strOut, "--quiet=yes", strA}, "takes no value"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszMessagePart);
        CRunResult result = RunCli(c.args, dir.Path());
        EXPECT_EQ(2, result.nExit);
        EXPECT_EQ(1, CountLines(result.strErr)) << result.strErr;
        EXPECT_EQ(0u, result.strErr.find("pondglass-cli: ")) << result.strErr;
        EXPECT_NE(std::string::npos, result.strErr.find(c.pszMessagePart)) << result.strErr;
        EXPECT_EQ("", result.strOut);
        EXPECT_FALSE(Exists(strOut));
    }
}

// Help exits with 0 and shows the background option with its accepted forms; version exits with 0,
// starts with the program's name and a space, and writes nothing on standard error.
TEST(Cli, HelpAndVersion)
{
    CTempDir dir;
    CRunResult help = RunCli({"--help"}, dir.Path());
    EXPECT_EQ(0, help.nExit);
    EXPECT_NE(std::string::npos, help.strOut.find("--background white|black|#RRGGBB"));
    CRunResult version = RunCli({"--version"}, dir.Path());
    EXPECT_EQ(0, version.nExit);
    EXPECT_EQ(0u, version.strOut.find("pondglass-cli "));
    EXPECT_EQ("", version.strErr);
}

// Besides the sample there are a 32 x 20 JPEG with an upper-case extension, a file that is only a
// GIF header, and the first 1000 bytes of the sample PNG as a cut file.
TEST(Cli, ConvertsAndNamesEveryFailure)
{
    CTempDir dir;
    const std::string strOut = dir / "out";
    testutil::WriteSamplePng(dir / "a.png");
    testutil::WritePicture(dir / "b.JPG", 32, 20);
    testutil::WriteBytes(dir / "c.gif", "GIF89a");
    testutil::WriteBytes(dir / "cut.png", testutil::SampleBytes().substr(0, 1000));
    testutil::WriteSamplePng(dir / "-dash.png");

    // The "--" makes "-dash.png" a file name rather than an option; exit 1 is the code for a run
    // in which a file fails.
    CRunResult all = RunCli({"-o", strOut, dir / "a.png", dir / "b.JPG", "--", "-dash.png"}, dir.Path());
    // "-dash.png" is relative to the current folder of the test, so it is missing.
    EXPECT_EQ(1, all.nExit);
    EXPECT_NE(std::string::npos, all.strErr.find("-dash.png: ")) << all.strErr;

    CRunResult good = RunCli({"-o", strOut, dir / "a.png", dir / "b.JPG", "--", dir / "-dash.png"}, dir.Path());
    EXPECT_EQ(0, good.nExit) << good.strErr;
    EXPECT_EQ("", good.strErr);  // not a terminal: no progress bar
    // Each output keeps the input's base name with .png, so b.JPG becomes b.png.
    EXPECT_EQ("-dash.png a.png b.png", ListDir(strOut));
    // 20 source rows, a gap of 2 rows and a reflection of half the height, 10 rows: 32 in all.
    EXPECT_EQ((std::pair<int, int>(32, 20 + 2 + 10)), PictureSize(strOut + "/b.png"));

    CRunResult mixed =
        RunCli({"-q", "-o", strOut, dir / "c.gif", dir / "a.png", dir / "cut.png", dir / "none.jpg"}, dir.Path());
    EXPECT_EQ(1, mixed.nExit);
    // Under -q the three failing files give one line each, and a.png, which converts, is not
    // named.
    EXPECT_EQ(3, CountLines(mixed.strErr)) << mixed.strErr;
    EXPECT_NE(std::string::npos, mixed.strErr.find(dir / "c.gif" + ": no reader for this file type\n"));
    EXPECT_NE(std::string::npos, mixed.strErr.find(dir / "cut.png" + ": "));
    EXPECT_NE(std::string::npos, mixed.strErr.find(dir / "none.jpg" + ": "));
    EXPECT_EQ(std::string::npos, mixed.strErr.find("a.png"));

    CRunResult shortBand = RunCli({"-o", strOut, "--height", "1", "--unit", "pixel", dir / "a.png"}, dir.Path());
    EXPECT_EQ(1, shortBand.nExit);
    // The text after the first ": " must be exactly the input's path and the reason, so only the
    // program-name prefix is dropped.
    EXPECT_EQ(dir / "a.png" + std::string(": the reflection would be shorter than 2 rows\n"),
              shortBand.strErr.substr(shortBand.strErr.find(": ") + 2));
}

TEST(Cli, OptionsOverrideTheSettingsFileWhichStaysUntouched)
{
    CTempDir dir;
    const std::string strOut = dir / "out";
    testutil::WritePicture(dir / "a.png", 40, 20);
    const std::string strConfig = dir / "settings.ini";
    const std::string strText = "[General]\nOutputMode=0\nHeight=4\nHeightUnit=0\nDistance=250\n";
    WriteBytes(strConfig, strText);

    CRunResult fromFile = RunCli({"-o", strOut, "--config", strConfig, dir / "a.png"}, dir.Path());
    EXPECT_EQ(0, fromFile.nExit) << fromFile.strErr;
    // JPEG, 4 rows of reflection, the distance clamped to 100 as the dialog does.
    EXPECT_EQ((std::pair<int, int>(40, 20 + 100 + 4)), PictureSize(strOut + "/a.jpg"));

    // Options win over the file: png-alpha gives a .png, 50 percent of 20 rows gives 10, and the
    // distance -5 becomes 0, so the height is 20 + 0 + 10 = 30.
    CRunResult overridden = RunCli({"-o", strOut, "--config", strConfig, "--format", "png-alpha", "--height",
                                    "50", "--unit", "percent", "--distance", "-5", dir / "a.png"},
                                   dir.Path());
    EXPECT_EQ(0, overridden.nExit) << overridden.strErr;
    EXPECT_EQ((std::pair<int, int>(40, 20 + 0 + 10)), PictureSize(strOut + "/a.png"));
    EXPECT_EQ(strText, ReadBytes(strConfig));

    WriteBytes(strConfig, "[General]\nOutputMode=9\n");
    CRunResult badFormat = RunCli({"-o", strOut, "--config", strConfig, dir / "a.png"}, dir.Path());
    // An out-of-range value in the settings file is a usage error like a bad option: exit 2 and
    // one line.
    EXPECT_EQ(2, badFormat.nExit);
    EXPECT_EQ(1, CountLines(badFormat.strErr));
}

// The program's own folder: Output created beside it, Config.ini read there
// and never written.
TEST(Cli, DefaultsBesideTheProgram)
{
    CTempDir dir;
    const std::string strProgram = dir / "pondglass-cli";
    // A copy of the program in the temporary folder makes that folder its own, so Output and
    // Config.ini are looked for there; chmod makes the copy executable.
    std::filesystem::copy_file(PONDGLASS_CLI, strProgram);
    chmod(strProgram.c_str(), 0755);
    testutil::WritePicture(dir / "a.png", 20, 10);
    WriteBytes(dir / "Config.ini", "[General]\r\nOutputMode=0\r\n");

    // No -o is given, so the output goes to the Output folder beside the program, and Config.ini
    // must keep its CRLF bytes.
    CRunResult result = RunProgram(strProgram, {dir / "a.png"}, dir.Path());
    EXPECT_EQ(0, result.nExit) << result.strErr;
    EXPECT_EQ("a.jpg", ListDir(dir / "Output"));
    EXPECT_EQ("[General]\r\nOutputMode=0\r\n", ReadBytes(dir / "Config.ini"));
}

// Several jobs give byte for byte what one job gives: the later of two inputs
// with one output name wins, and an input that is an earlier file's output
// is read after that file was written.
TEST(Cli, ParallelRunMatchesArgumentOrder)
{
    CTempDir dir;
    std::filesystem::create_directories(dir / "one");
    std::filesystem::create_directories(dir / "two");
    std::vector<std::string> inputs;
    for (int i = 0; i < 12; ++i)
    {
        // Every third input, i = 0, 3, 6, 9, is a JPEG; each picture differs in size and seed.
        std::string strPath = dir / ("p" + std::to_string(i) + (i % 3 == 0 ? ".jpg" : ".png"));
        testutil::WritePicture(strPath, 30 + i, 20 + i, i);
        inputs.push_back(strPath);
    }
    // Large, so that in a careless parallel run it would end after the
    // smaller files of the same output name and win.
    testutil::WritePicture(dir / "one/same.png", 1600, 1200, 1);
    testutil::WritePicture(dir / "two/same.png", 30, 10, 2);
    // All three same.* inputs map to one output name, same.png; the last in argument order, the 24
    // x 16 JPEG, must win.
    testutil::WritePicture(dir / "two/same.jpg", 24, 16, 3);

    std::vector<std::string> outputs;
    for (int nJobs : {1, 4})
    {
        // Each job count gets its own output folder, and chain.png there is both an input and,
        // after its first conversion, an output.
        const std::string strOut = dir / ("out" + std::to_string(nJobs));
        std::filesystem::create_directory(strOut);
        testutil::WritePicture(strOut + "/chain.png", 16, 16, 9);
        std::vector<std::string> args = {"-j", std::to_string(nJobs), "-o", strOut};
        args.push_back(dir / "one/same.png");
        args.insert(args.end(), inputs.begin(), inputs.begin() + 6);
        args.push_back(dir / "two/same.png");
        args.push_back(strOut + "/chain.png");  // converted in place, then again below
        args.insert(args.end(), inputs.begin() + 6, inputs.end());
        args.push_back(dir / "two/same.jpg");
        // This second conversion must read the file the first one wrote, which a parallel run
        // could read too early.
        args.push_back(strOut + "/chain.png");
        CRunResult result = RunCli(args, dir.Path());
        EXPECT_EQ(0, result.nExit) << result.strErr;

        // Names, then every file's bytes in name order.
        const std::string strNames = ListDir(strOut);
        std::string strAll = strNames + "\n";
        std::size_t nPos = 0;
        while (nPos < strNames.size())
        {
            std::size_t nEnd = std::min(strNames.find(' ', nPos), strNames.size());
            strAll += ReadBytes(strOut + "/" + strNames.substr(nPos, nEnd - nPos));
            nPos = nEnd + 1;
        }
        outputs.push_back(strAll);
        // 24 x 16 from two/same.jpg: 16 + 2 + 8 = 26 rows.
        EXPECT_EQ((std::pair<int, int>(24, 16 + 2 + 8)), PictureSize(strOut + "/same.png"));
        // 16 rows, then 16 + 2 + 8 = 26, then 26 + 2 + 13 = 41.
        EXPECT_EQ((std::pair<int, int>(16, 41)), PictureSize(strOut + "/chain.png"));
    }
    // Names are compared first so a mismatch shows readable names; the full compare uses
    // EXPECT_TRUE so a failure does not print the file bytes.
    EXPECT_EQ(outputs[0].substr(0, outputs[0].find('\n')), outputs[1].substr(0, outputs[1].find('\n')));
    EXPECT_TRUE(outputs[0] == outputs[1]) << "the outputs of one job and of four jobs differ";
}

TEST(Cli, UnusableOutputFolderIsOneMessage)
{
    CTempDir dir;
    testutil::WriteSamplePng(dir / "a.png");
    for (const std::string& strOut : {dir / "a.png/out", dir / "no/such/out"})
    {
        // One folder sits under a regular file and the other under missing parents; neither can be
        // used.
        CRunResult result = RunCli({"-o", strOut, dir / "a.png"}, dir.Path());
        EXPECT_EQ(1, result.nExit);
        EXPECT_EQ(1, CountLines(result.strErr)) << result.strErr;
        EXPECT_NE(std::string::npos, result.strErr.find("cannot use output folder")) << result.strErr;
    }
    // Nothing was created in the temporary folder, neither output folders nor their parents, and
    // the capture files are gone.
    EXPECT_EQ("a.png", ListDir(dir.Path()));
}
