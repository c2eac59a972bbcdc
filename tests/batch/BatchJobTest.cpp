// The batch job: output names, progress, passed-over files, same names, and
// the safe replacement of output files.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/BatchJob.h"
#include "batch/BatchTestUtil.h"
#include "core/ReflectionEffect.h"

using testutil::CTempDir;

namespace
{
// Records the notifications and the per-file results in one sequence.
class CRecordingHost : public CBatchHost
{
public:
    // Each percentage goes into both lists: percents alone is checked for rising order, while
    // events interleaves it with "done" and the "fileN" entries so that its place among the file
    // reports can be checked.
    void OnJobProgress(int nPercent) override
    {
        percents.push_back(nPercent);
        events.push_back(std::to_string(nPercent));
    }
    // Counting calls as well as logging "done" lets the tests demand exactly one end notification
    // and that it is the last event.
    void OnJobDone() override
    {
        ++nDone;
        events.push_back("done");
    }

    std::vector<int> percents;
    std::vector<std::string> events;
    int nDone = 0;
};

// One fresh run per job, so results and events of earlier jobs never mix into a later check.
struct CJobRun
{
    CRecordingHost host;
    std::vector<CBatchFileResult> results;
};

// Runs a job over the paths into strOutputDir and records what it reports.
void RunJob(const CReflectionEffect& settings, const std::string& strOutputDir, const std::vector<std::string>& paths,
            CJobRun& run)
{
    CBatchJob job(&settings, &run.host);
    job.SetOutputDir(strOutputDir);
    for (const std::string& strPath : paths)
        job.AddPath(strPath);
    // Each report must carry the index equal to the number of reports already kept, so files must
    // be reported in input order, once each, with no gap; the "fileN" entry marks its place among
    // the progress events.
    job.SetFileCallback([&](std::size_t nIndex, const CBatchFileResult& result) {
        EXPECT_EQ(run.results.size(), nIndex);
        run.results.push_back(result);
        run.host.events.push_back("file" + std::to_string(nIndex));
    });
    job.Run();
}

// The error_code overload makes a failing check give false instead of throwing.
bool Exists(const std::string& strPath)
{
    std::error_code ec;
    return std::filesystem::exists(strPath, ec);
}
}  // namespace

TEST(BatchJob, OutputNames)
{
    // Only the part after the last dot of the file name is replaced and lower-cased; dots inside
    // the name or the folder stay, and both backslash and slash paths lose their folder, e.g.
    // "IMG.001.png" in JPEG mode gives "O/IMG.001.jpg", and both PNG modes give ".png".
    struct
    {
        const char* pszInput;
        int nMode;
        const char* pszOutput;
    } const cases[] = {
        {"D:\\Photos\\beach.JPG", CReflectionEffect::OUTPUT_JPEG, "O/beach.jpg"},
        {"D:\\Photos\\beach.jpg", CReflectionEffect::OUTPUT_PNG, "O/beach.png"},
        {"D:\\Photos\\beach.jpeg", CReflectionEffect::OUTPUT_PNG_ALPHA, "O/beach.png"},
        {"D:\\Photos\\IMG.001.png", CReflectionEffect::OUTPUT_JPEG, "O/IMG.001.jpg"},
        {"D:\\my.photos\\sea.png", CReflectionEffect::OUTPUT_JPEG, "O/sea.jpg"},
        {"/home/u/my.photos/Sea.PNG", CReflectionEffect::OUTPUT_PNG, "O/Sea.png"},
        {"/home/u/写真 1.jpg", CReflectionEffect::OUTPUT_PNG, "O/写真 1.png"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszInput);
        EXPECT_EQ(c.pszOutput, CBatchJob::MakeOutputPath("O", c.pszInput, c.nMode));
    }
}

TEST(BatchJob, ThreeFilesPostThirdsThenDone)
{
    CTempDir dir;
    std::vector<std::string> paths = {dir / "a.png", dir / "b.png", dir / "c.png"};
    for (const std::string& strPath : paths)
        testutil::WriteSamplePng(strPath);
    CReflectionEffect settings;
    CJobRun run;
    RunJob(settings, dir.Path(), paths, run);

    ASSERT_EQ(3u, run.results.size());
    for (const CBatchFileResult& result : run.results)
        EXPECT_TRUE(result.bConverted) << result.strError;

    // The last percentage before each file's report, and the order of the end.
    auto lastPercentBefore = [&](const std::string& strEvent) {
        std::string strLast;
        for (const std::string& strE : run.host.events)
        {
            if (strE == strEvent)
                return strLast;
            if (strE.compare(0, 4, "file") != 0)
                strLast = strE;
        }
        return std::string("missing");
    };
    // Whole percentages of three files: 100 * 1 / 3 = 33, 100 * 2 / 3 = 66, then 100.
    EXPECT_EQ("33", lastPercentBefore("file0"));
    EXPECT_EQ("66", lastPercentBefore("file1"));
    EXPECT_EQ("100", lastPercentBefore("file2"));
    EXPECT_EQ("done", run.host.events.back());
    EXPECT_EQ(1, run.host.nDone);

    // Rising, never 0, at most one message per whole percentage.
    ASSERT_FALSE(run.host.percents.empty());
    // Strictly rising whole numbers from 1 to 100 allow at most 100 messages, which the size check
    // below confirms.
    EXPECT_GT(run.host.percents.front(), 0);
    for (std::size_t i = 1; i < run.host.percents.size(); ++i)
        EXPECT_LT(run.host.percents[i - 1], run.host.percents[i]);
    EXPECT_LE(run.host.percents.size(), 100u);
}

TEST(BatchJob, OneFileFollowsTheRenderersFraction)
{
    CTempDir dir;
    testutil::WriteSamplePng(dir / "a.png");
    CReflectionEffect settings;  // 50 % of 144 rows: 72 reflection rows
    CJobRun run;
    RunJob(settings, dir.Path(), {dir / "a.png"}, run);
    ASSERT_FALSE(run.host.percents.empty());
    EXPECT_EQ(100, run.host.percents.back());
    EXPECT_EQ("done", run.host.events.back());
    // The sample is 180 by 144; 50 % gives 72 reflection rows, and the 2 is the default distance
    // between picture and reflection.
    EXPECT_EQ((std::pair<int, int>(180, 144 + 2 + 72)), testutil::PictureSize(dir / "a.png"));
}

TEST(BatchJob, FailuresArePassedOverAndTheRestConverted)
{
    CTempDir dir;
    const std::string strOut = dir / "Output";
    std::filesystem::create_directory(strOut);
    testutil::WriteSamplePng(dir / "good.png");
    // A PNG cut after 2000 bytes, and one with only its first 8 bytes.
    testutil::WriteBytes(dir / "cut.png", testutil::SampleBytes().substr(0, 2000));
    testutil::WriteBytes(dir / "header-only.png", testutil::SampleBytes().substr(0, 8));
    // 3000 copies of one byte under a JPEG extension, so the reader is chosen but must reject the
    // content.
    testutil::WriteBytes(dir / "garbage.jpg", std::string(3000, '\x5A'));
    testutil::WriteBytes(dir / "empty.jpeg", "");
    testutil::WriteBytes(dir / "anim.gif", "GIF89a");
    testutil::WriteSamplePng(dir / "archive.png.bak");
    testutil::WriteSamplePng(dir / "noextension");
    std::filesystem::create_directory(dir / "folder.png");
    // The test can only finish if the job does not block on this path.
    mkfifo((dir / "pipe.png").c_str(), 0600);  // a reader would wait for ever
    testutil::WritePicture(dir / "last.jpg", 16, 12);

    struct
    {
        const char* pszName;
        bool bConverted;
        const char* pszError;  // null: any text
    } const cases[] = {
        {"good.png", true, ""},
        {"cut.png", false, nullptr},
        {"header-only.png", false, nullptr},
        {"garbage.jpg", false, nullptr},
        {"empty.jpeg", false, nullptr},
        {"anim.gif", false, CBatchJob::ERR_NO_READER},
        {"archive.png.bak", false, CBatchJob::ERR_NO_READER},
        {"noextension", false, CBatchJob::ERR_NO_READER},
        {"folder.png", false, nullptr},
        {"pipe.png", false, nullptr},
        {"missing.png", false, nullptr},
        {"", false, CBatchJob::ERR_NO_READER},
        {"last.jpg", true, ""},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back(c.pszName[0] ? dir / c.pszName : std::string());

    CReflectionEffect settings;
    CJobRun run;
    RunJob(settings, strOut, paths, run);

    ASSERT_EQ(paths.size(), run.results.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        SCOPED_TRACE(cases[i].pszName);
        EXPECT_EQ(cases[i].bConverted, run.results[i].bConverted) << run.results[i].strError;
        if (cases[i].pszError)
            EXPECT_EQ(cases[i].pszError, run.results[i].strError);
        else
            EXPECT_FALSE(run.results[i].strError.empty());
    }
    // Only the two readable pictures leave files, and last.jpg comes out as last.png because the
    // default settings write PNG.
    EXPECT_EQ("good.png last.png", testutil::ListDir(strOut));
    EXPECT_EQ("done", run.host.events.back());
}

TEST(BatchJob, TooShortReflectionOrUnknownFormatWritesNothing)
{
    CTempDir dir;
    const std::string strOut = dir / "Output";
    std::filesystem::create_directory(strOut);
    testutil::WriteSamplePng(dir / "a.png");
    testutil::WritePicture(dir / "one-row.png", 50, 1);

    // One pixel of reflection is too short; one-row.png with the default 50 % also gives at most
    // one row, and both must fail the same way.
    CReflectionEffect oneRow;
    oneRow.Height = 1;
    oneRow.HeightUnit = CReflectionEffect::HEIGHT_PIXEL;
    CReflectionEffect badFormat;
    // 7 is none of the output modes, so the job has no writer for it.
    badFormat.OutputMode = 7;
    CReflectionEffect defaults;

    struct
    {
        const CReflectionEffect* pSettings;
        const char* pszName;
        const char* pszError;
    } const cases[] = {
        {&oneRow, "a.png", CBatchJob::ERR_TOO_SHORT},
        {&defaults, "one-row.png", CBatchJob::ERR_TOO_SHORT},
        {&badFormat, "a.png", CBatchJob::ERR_NO_FORMAT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CJobRun run;
        RunJob(*c.pSettings, strOut, {dir / c.pszName}, run);
        ASSERT_EQ(1u, run.results.size());
        EXPECT_FALSE(run.results[0].bConverted);
        EXPECT_EQ(c.pszError, run.results[0].strError);
        EXPECT_EQ(1, run.host.nDone);
        // Checked after every case: a refused conversion leaves nothing in the folder.
        EXPECT_EQ("", testutil::ListDir(strOut));
    }
}

TEST(BatchJob, SameOutputNameTheLaterInputWins)
{
    CTempDir dir;
    const std::string strOut = dir / "Output";
    std::filesystem::create_directories(dir / "one");
    std::filesystem::create_directories(dir / "two");
    std::filesystem::create_directory(strOut);
    testutil::WritePicture(dir / "one/x.png", 40, 20, 1);
    testutil::WritePicture(dir / "two/x.png", 30, 10, 2);
    testutil::WritePicture(dir / "two/x.jpg", 24, 16, 3);

    CReflectionEffect settings;  // 50 %, distance 2
    {
        CJobRun run;
        RunJob(settings, strOut, {dir / "one/x.png", dir / "two/x.png"}, run);
        // Both inputs map to x.png; the width 30 and 10 / 2 = 5 reflection rows show the second
        // input was written last.
        EXPECT_EQ((std::pair<int, int>(30, 10 + 2 + 5)), testutil::PictureSize(strOut + "/x.png"));
    }
    {
        CJobRun run;
        // x.jpg also maps to x.png; 24 wide with 16 / 2 = 8 rows shows it replaced the PNG input's
        // result.
        RunJob(settings, strOut, {dir / "two/x.png", dir / "two/x.jpg"}, run);
        EXPECT_EQ((std::pair<int, int>(24, 16 + 2 + 8)), testutil::PictureSize(strOut + "/x.png"));
    }
    EXPECT_EQ("x.png", testutil::ListDir(strOut));
}

TEST(BatchJob, InputInTheOutputFolderIsReplacedByItsConversion)
{
    CTempDir dir;
    testutil::WritePicture(dir / "x.png", 40, 20);
    CReflectionEffect settings;
    CJobRun run;
    RunJob(settings, dir.Path(), {dir / "x.png"}, run);
    ASSERT_TRUE(run.results[0].bConverted) << run.results[0].strError;
    // The input is overwritten by its own conversion: 20 rows plus distance 2 plus 10 reflection
    // rows.
    EXPECT_EQ((std::pair<int, int>(40, 20 + 2 + 10)), testutil::PictureSize(dir / "x.png"));
    EXPECT_EQ("x.png", testutil::ListDir(dir.Path()));
}

// A write that fails must leave the file of that name as it was, and no
// temporary file behind. The file-size limit makes every write fail (also
// for root, whom permissions do not stop).
TEST(BatchJob, FailingWriteKeepsTheOldFile)
{
    CTempDir dir;
    testutil::WriteSamplePng(dir / "x.png");
    const std::string strBefore = testutil::ReadBytes(dir / "x.png");

    // The soft limit drops to 1000 bytes and SIGXFSZ is ignored, so an oversized write fails with
    // an error instead of ending the test process; both are restored before any check.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    void (*pOldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));

    CReflectionEffect png;
    CReflectionEffect jpeg;
    jpeg.OutputMode = CReflectionEffect::OUTPUT_JPEG;
    CJobRun runPng, runJpeg;
    // The PNG output has the input's own name, so a failed write must leave the input bytes
    // intact; the JPEG run writes x.jpg, which must not remain.
    RunJob(png, dir.Path(), {dir / "x.png"}, runPng);  // the input itself lies in the output folder
    RunJob(jpeg, dir.Path(), {dir / "x.png"}, runJpeg);

    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, pOldHandler);

    EXPECT_FALSE(runPng.results[0].bConverted);
    EXPECT_FALSE(runPng.results[0].strError.empty());
    EXPECT_FALSE(runJpeg.results[0].bConverted);
    EXPECT_EQ(strBefore, testutil::ReadBytes(dir / "x.png"));
    // Only x.png remains: no temporary file and no partial x.jpg.
    EXPECT_EQ("x.png", testutil::ListDir(dir.Path()));
}

TEST(BatchJob, OutputNameTakenByAFolderFailsCleanly)
{
    CTempDir dir;
    const std::string strOut = dir / "Output";
    // A folder holding a file takes the output name; the error must name x.png, and the folder and
    // its content must survive.
    std::filesystem::create_directories(strOut + "/x.png");
    testutil::WriteBytes(strOut + "/x.png/keep", "keep");
    testutil::WriteSamplePng(dir / "x.png");

    CReflectionEffect settings;
    CJobRun run;
    RunJob(settings, strOut, {dir / "x.png"}, run);
    EXPECT_FALSE(run.results[0].bConverted);
    EXPECT_NE(std::string::npos, run.results[0].strError.find("x.png")) << run.results[0].strError;
    EXPECT_EQ("x.png", testutil::ListDir(strOut));
    EXPECT_EQ("keep", testutil::ReadBytes(strOut + "/x.png/keep"));
}

TEST(BatchJob, MissingOutputFolderIsNotCreated)
{
    CTempDir dir;
    testutil::WriteSamplePng(dir / "x.png");
    CReflectionEffect settings;
    CJobRun run;
    RunJob(settings, dir / "no-such-folder", {dir / "x.png"}, run);
    EXPECT_FALSE(run.results[0].bConverted);
    EXPECT_FALSE(Exists(dir / "no-such-folder"));
    EXPECT_EQ(1, run.host.nDone);
}

TEST(BatchJob, ReadOnlyOutputFolderKeepsItsFiles)
{
    // Root can write into the read-only folder, which would defeat the test.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    CTempDir dir;
    testutil::WriteSamplePng(dir / "x.png");
    CReflectionEffect settings;
    const std::string strOut = dir / "Output";
    std::filesystem::create_directory(strOut);
    testutil::WriteBytes(strOut + "/x.png", "old");
    // With 0555 no file can be created in the folder; 0755 is restored before the checks so the
    // temporary folder can be removed.
    chmod(strOut.c_str(), 0555);
    CJobRun run;
    RunJob(settings, strOut, {dir / "x.png"}, run);
    chmod(strOut.c_str(), 0755);
    EXPECT_FALSE(run.results[0].bConverted);
    EXPECT_EQ("old", testutil::ReadBytes(strOut + "/x.png"));
    EXPECT_EQ("x.png", testutil::ListDir(strOut));
}

TEST(BatchJob, OutputKeepsUsualPermissions)
{
    CTempDir dir;
    testutil::WriteSamplePng(dir / "a.png");
    const std::string strOut = dir / "Output";
    std::filesystem::create_directory(strOut);
    // With umask 022 the output is expected as 0644, the usual mode of a newly created file; the
    // old mask is restored right after the run.
    mode_t nMask = umask(022);
    CReflectionEffect settings;
    CJobRun run;
    RunJob(settings, strOut, {dir / "a.png"}, run);
    umask(nMask);
    struct stat st;
    ASSERT_EQ(0, stat((strOut + "/a.png").c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 0777u);
}

TEST(BatchJob, JpegOutputUsesTheQualityOfTheSettings)
{
    CTempDir dir;
    testutil::WriteSamplePng(dir / "a.png");
    std::vector<std::size_t> sizes;
    for (int nQuality : {10, 95})
    {
        CReflectionEffect settings;
        settings.OutputMode = CReflectionEffect::OUTPUT_JPEG;
        settings.JpegQuality = nQuality;
        CJobRun run;
        RunJob(settings, dir.Path(), {dir / "a.png"}, run);
        ASSERT_TRUE(run.results[0].bConverted) << run.results[0].strError;
        sizes.push_back(testutil::ReadBytes(dir / "a.jpg").size());
    }
    // Both runs write a.jpg, read after each; quality 10 must give less than half the bytes of
    // quality 95.
    EXPECT_LT(sizes[0] * 2, sizes[1]);
}
