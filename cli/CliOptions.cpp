// Command-line parsing of pondglass-cli.
#include "cli/CliOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "batch/Folders.h"

namespace
{
// The ranges of the main dialog's numeric fields.
const int HEIGHT_MAX = 9999;
// Also bounds --distance, both from the command line and from the settings file, although the
// usage text gives that value in pixels.
const int PERCENT_MAX = 100;
// The most --jobs accepts; a larger count is clamped to it rather than refused, so '-j 1000' runs
// with 256.
const int JOBS_MAX = 256;

// Takes long long so a saturated ParseNumber result folds into range before narrowing; the cast
// runs only when n already lies between the bounds. Clamp(12000, 0, 9999) gives 9999 and Clamp(-5,
// 0, 100) gives 0.
int Clamp(long long n, int nLow, int nHigh)
{
    return n < nLow ? nLow : (n > nHigh ? nHigh : static_cast<int>(n));
}

// A whole decimal integer with an optional sign; very long numbers saturate.
bool ParseNumber(const std::string& str, long long& n)
{
    std::size_t i = 0;
    bool bNegative = false;
    // A leading '-' makes the number negative, and a leading '+' is accepted and dropped, so '+7'
    // reads as 7.
    if (i < str.size() && (str[i] == '-' || str[i] == '+'))
        bNegative = str[i++] == '-';
    // A bare sign or an empty argument has no digits and is not a number.
    if (i == str.size())
        return false;
    long long nValue = 0;
    // Digits stop being added once the value reaches this limit, but the rest are still checked.
    // Because nLimit * 10 + 9 stays below the maximum, the sum never overflows, and the oversized
    // value later clamps to the option's upper bound.
    const long long nLimit = std::numeric_limits<long long>::max() / 10 - 9;
    for (; i < str.size(); ++i)
    {
        if (str[i] < '0' || str[i] > '9')
            return false;
        if (nValue < nLimit)
            nValue = nValue * 10 + (str[i] - '0');
    }
    // The magnitude is non-negative and below the maximum, so negation stays in range; callers
    // clamp negatives up, so '--height -3' yields 0.
    n = bNegative ? -nValue : nValue;
    return true;
}

// Lowers ASCII A to Z only; every other byte, UTF-8 included, passes through unchanged, and the
// caller's text is untouched because the argument is a copy.
std::string Lower(std::string str)
{
    for (char& ch : str)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return str;
}

bool ParseColor(const std::string& strText, COLORREF& cr)
{
    // Lowering first makes names and hex digits case-insensitive: 'White' and '#FFaa00' both
    // parse.
    std::string str = Lower(strText);
    if (str == "white")
    {
        cr = MakeRGB(255, 255, 255);
        return true;
    }
    if (str == "black")
    {
        cr = MakeRGB(0, 0, 0);
        return true;
    }
    // Only the full seven-character form is accepted; '#fff' or a missing '#' fails and leaves cr
    // unchanged.
    if (str.size() != 7 || str[0] != '#')
        return false;
    unsigned nValue = 0;
    for (std::size_t i = 1; i < 7; ++i)
    {
        char ch = str[i];
        unsigned nDigit;
        if (ch >= '0' && ch <= '9')
            nDigit = static_cast<unsigned>(ch - '0');
        else if (ch >= 'a' && ch <= 'f')
            nDigit = static_cast<unsigned>(ch - 'a' + 10);
        else
            return false;
        // Builds a 24-bit value one hex digit at a time; '#1a2b3c' gives 0x1a2b3c.
        nValue = nValue * 16 + nDigit;
    }
    // Each shift moves one channel into the low byte, and the uint8 cast drops the bits above it:
    // 0x1a2b3c gives red 0x1a, green 0x2b and blue 0x3c.
    cr = MakeRGB(static_cast<std::uint8_t>(nValue >> 16), static_cast<std::uint8_t>(nValue >> 8),
                 static_cast<std::uint8_t>(nValue));
    return true;
}

// A choice among names; the index of the name, or -1.
int ParseChoice(const std::string& str, std::initializer_list<const char*> names)
{
    // The index follows the order of names, and callers store it directly in the setting, so
    // reordering a list changes what each index means. Only str is lowered, so names must be
    // written in lowercase to match.
    int nIndex = 0;
    for (const char* pszName : names)
    {
        if (Lower(str) == pszName)
            return nIndex;
        ++nIndex;
    }
    return -1;
}

// Checks loaded list indices against the counts ParseCommandLine can produce: 2 units, 2 blur
// modes and 3 formats.
bool IsKnownIndex(std::int32_t n, std::int32_t nCount)
{
    return n >= 0 && n < nCount;
}
}  // namespace

std::string UsageText()
{
    return "Usage: pondglass-cli [options] FILE...\n"
           "Adds a mirror reflection to JPEG and PNG pictures and writes the results\n"
           "into the output folder, named after the inputs with the extension of the\n"
           "output format. Options override the settings file.\n"
           "\n"
           "  -o, --output DIR          output folder (default: the program's Output folder,\n"
           "                            created if missing)\n"
           "  --config FILE             settings to start from (default: Config.ini beside the\n"
           "                            program; read only, never written)\n"
           "  --height N                reflection height (0-9999)\n"
           "  --unit pixel|percent      unit of --height\n"
           "  --alpha-begin N           opacity next to the picture, percent (0-100)\n"
           "  --alpha-end N             opacity at the bottom, percent (0-100)\n"
           "  --distance N              gap in pixels (0-100)\n"
           "  --blur none|weak\n"
           "  --format jpeg|png|png-alpha\n"
           "  --quality N               JPEG quality (0-100)\n"
           "  --background white|black|#RRGGBB\n"
           "  -j, --jobs N              files converted at the same time (default: the number\n"
           "                            of cores)\n"
           "  -q, --quiet               no progress bar\n"
           "  -h, --help                this text\n"
           "  --version                 the program's version\n"
           "  --                        ends the options (for file names that start with a dash)\n"
           "\n"
           "Exit status: 0 when every file was converted, 1 when any failed, 2 on a usage error.\n";
}

// Walks argv from index 1 into options and stops at the first error. A repeated option overwrites
// the earlier value, and --help or --version only record the action, so later arguments are still
// checked.
bool ParseCommandLine(int argc, const char* const* argv, CCliOptions& options, std::string& strError)
{
    bool bOptionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string strArg = argv[i];
        // Anything not starting with '-', including a lone '-', is a file, and after '--' every
        // argument is one, so a later '--' is also taken as a file.
        if (bOptionsEnded || strArg.size() < 2 || strArg[0] != '-')
        {
            options.files.push_back(strArg);
            continue;
        }
        if (strArg == "--")
        {
            bOptionsEnded = true;
            continue;
        }

        // "--name=value", "--name value", "-x value" or "-xvalue".
        std::string strName = strArg;
        std::string strValue;
        bool bHasValue = false;
        // Only long options split at '='. A short option with more characters takes the rest as
        // its value, so '-ofoo' is '-o' with 'foo' and '-qv' is '-q' with 'v'.
        if (strArg.compare(0, 2, "--") == 0)
        {
            std::size_t nEq = strArg.find('=');
            if (nEq != std::string::npos)
            {
                strName = strArg.substr(0, nEq);
                strValue = strArg.substr(nEq + 1);
                bHasValue = true;
            }
        }
        else if (strArg.size() > 2)
        {
            strName = strArg.substr(0, 2);
            strValue = strArg.substr(2);
            bHasValue = true;
        }

        // Options without a value.
        if (strName == "-h" || strName == "--help" || strName == "--version" || strName == "-q" ||
            strName == "--quiet")
        {
            // Flags refuse an attached value, so '--quiet=1' and '-qv' are usage errors rather
            // than a flag plus a file.
            if (bHasValue)
            {
                strError = "option '" + strName + "' takes no value";
                return false;
            }
            if (strName == "-h" || strName == "--help")
                options.nAction = CCliOptions::ACTION_HELP;
            else if (strName == "--version")
                options.nAction = CCliOptions::ACTION_VERSION;
            else
                options.bQuiet = true;
            continue;
        }

        // The final else of the chain below treats any name not matched earlier as -j or --jobs,
        // so this list and the branches must name the same options.
        static const char* const s_valueOptions[] = {"-o",          "--output",   "--config",    "--height",
                                                     "--unit",      "--alpha-begin", "--alpha-end", "--distance",
                                                     "--blur",      "--format",   "--quality",   "--background",
                                                     "-j",          "--jobs"};
        bool bKnown = false;
        for (const char* pszOption : s_valueOptions)
            bKnown = bKnown || strName == pszOption;
        if (!bKnown)
        {
            strError = "unknown option '" + strArg + "' (see --help)";
            return false;
        }
        if (!bHasValue)
        {
            if (i + 1 >= argc)
            {
                strError = "option '" + strName + "' needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like: '--height -5' reads -5, and '-o
            // --quiet' makes '--quiet' the output folder.
            strValue = argv[++i];
        }

        long long n = 0;
        auto needNumber = [&]() {
            if (ParseNumber(strValue, n))
                return true;
            strError = "option '" + strName + "': '" + strValue + "' is not a number";
            return false;
        };
        auto badChoice = [&](const char* pszChoices) {
            strError = "option '" + strName + "': '" + strValue + "' is not one of " + pszChoices;
            return false;
        };

        // Values go into options.overrides, and each branch also sets its b flag. BuildSettings
        // copies only flagged fields over the settings file, so an unflagged field of overrides is
        // never used.
        CReflectionEffect& o = options.overrides;
        if (strName == "-o" || strName == "--output")
        {
            // An empty value, as from '--output=', is refused; the folder name is not otherwise
            // checked here.
            if (strValue.empty())
            {
                strError = "option '" + strName + "' needs a folder";
                return false;
            }
            options.strOutputDir = strValue;
        }
        else if (strName == "--config")
        {
            if (strValue.empty())
            {
                strError = "option '--config' needs a file";
                return false;
            }
            options.strConfig = strValue;
        }
        else if (strName == "--height")
        {
            if (!needNumber())
                return false;
            // Out-of-range numbers are clamped rather than refused: '--height 12000' stores 9999.
            o.Height = Clamp(n, 0, HEIGHT_MAX);
            options.bHeight = true;
        }
        else if (strName == "--unit")
        {
            int nChoice = ParseChoice(strValue, {"pixel", "percent"});
            if (nChoice < 0)
                return badChoice("pixel, percent");
            o.HeightUnit = nChoice;
            options.bUnit = true;
        }
        else if (strName == "--alpha-begin")
        {
            if (!needNumber())
                return false;
            o.AlphaBegin = Clamp(n, 0, PERCENT_MAX);
            options.bAlphaBegin = true;
        }
        else if (strName == "--alpha-end")
        {
            if (!needNumber())
                return false;
            o.AlphaEnd = Clamp(n, 0, PERCENT_MAX);
            options.bAlphaEnd = true;
        }
        else if (strName == "--distance")
        {
            if (!needNumber())
                return false;
            o.Distance = Clamp(n, 0, PERCENT_MAX);
            options.bDistance = true;
        }
        else if (strName == "--blur")
        {
            int nChoice = ParseChoice(strValue, {"none", "weak"});
            if (nChoice < 0)
                return badChoice("none, weak");
            o.BlurMode = nChoice;
            options.bBlur = true;
        }
        else if (strName == "--format")
        {
            int nChoice = ParseChoice(strValue, {"jpeg", "png", "png-alpha"});
            if (nChoice < 0)
                return badChoice("jpeg, png, png-alpha");
            // 0 is jpeg, 1 is png and 2 is png-alpha; BuildSettings accepts exactly these three
            // indices from the settings file.
            o.OutputMode = nChoice;
            options.bFormat = true;
        }
        else if (strName == "--quality")
        {
            if (!needNumber())
                return false;
            o.JpegQuality = Clamp(n, 0, PERCENT_MAX);
            options.bQuality = true;
        }
        else if (strName == "--background")
        {
            // BGColor changes only when the text parses, and a bad colour fails the whole command
            // line.
            if (!ParseColor(strValue, o.BGColor))
                return badChoice("white, black, #RRGGBB");
            options.bBackground = true;
        }
        else  // -j, --jobs
        {
            if (!needNumber())
                return false;
            // Zero and negative counts are refused while too large ones clamp, so nJobs 0, the
            // automatic count, cannot come from the command line.
            if (n < 1)
            {
                strError = "option '" + strName + "' needs at least 1";
                return false;
            }
            options.nJobs = Clamp(n, 1, JOBS_MAX);
        }
    }

    // Only a conversion needs files; '--help' alone succeeds without any.
    if (options.nAction == CCliOptions::ACTION_CONVERT && options.files.empty())
    {
        strError = "no FILE given (see --help)";
        return false;
    }
    return true;
}

// Builds in a fixed order: the defaults, then the settings file if there is one with its values
// forced into range, then every flagged command-line value, and finally the check that a known
// output format remains.
bool BuildSettings(const CCliOptions& options, CReflectionEffect& settings, std::string& strError)
{
    settings = CReflectionEffect();

    std::string strConfig = options.strConfig;
    std::error_code ec;
    // The default file is optional: when it is absent, or exists cannot tell, the defaults stand
    // and no error is raised.
    if (strConfig.empty())
    {
        strConfig = GetModuleDir() + "Config.ini";
        if (!std::filesystem::exists(std::filesystem::u8path(strConfig), ec))
            strConfig.clear();  // first start: the defaults
    }
    else
    {
        // A file named with --config must be usable. A status error, a folder, or a file that
        // fopen cannot open stops the run with a message, unlike the default file.
        std::filesystem::file_status status = std::filesystem::status(std::filesystem::u8path(strConfig), ec);
        if (ec)
        {
            strError = "settings file '" + strConfig + "': " + ec.message();
            return false;
        }
        if (!std::filesystem::is_regular_file(status))
        {
            strError = "settings file '" + strConfig + "' is not a file";
            return false;
        }
        // The file is opened only to check that it can be read and is closed at once; its values
        // are loaded below.
        std::FILE* pFile = std::fopen(strConfig.c_str(), "rb");
        if (!pFile)
        {
            strError = "settings file '" + strConfig + "': " + std::strerror(errno);
            return false;
        }
        std::fclose(pFile);
    }

    if (!strConfig.empty())
    {
        settings.ExchangeProfile(false, strConfig);
        // What the main dialog does with loaded values before every batch:
        // numbers clamped to its ranges, list indices outside the lists
        // read back as -1.
        settings.Height = Clamp(settings.Height, 0, HEIGHT_MAX);
        // Only settings-file values are clamped here; command-line values were already clamped
        // during parsing.
        settings.AlphaBegin = Clamp(settings.AlphaBegin, 0, PERCENT_MAX);
        settings.AlphaEnd = Clamp(settings.AlphaEnd, 0, PERCENT_MAX);
        settings.Distance = Clamp(settings.Distance, 0, PERCENT_MAX);
        settings.JpegQuality = Clamp(settings.JpegQuality, 0, PERCENT_MAX);
        // A list index outside its list becomes -1 rather than an error; for example, an
        // OutputMode of 5 in the file becomes -1.
        if (!IsKnownIndex(settings.HeightUnit, 2))
            settings.HeightUnit = -1;
        if (!IsKnownIndex(settings.BlurMode, 2))
            settings.BlurMode = -1;
        if (!IsKnownIndex(settings.OutputMode, 3))
            settings.OutputMode = -1;
    }

    const CReflectionEffect& o = options.overrides;
    // Each override replaces the loaded value only when its flag is set, so '--unit percent' alone
    // keeps the file's height.
    if (options.bHeight)
        settings.Height = o.Height;
    if (options.bUnit)
        settings.HeightUnit = o.HeightUnit;
    if (options.bAlphaBegin)
        settings.AlphaBegin = o.AlphaBegin;
    if (options.bAlphaEnd)
        settings.AlphaEnd = o.AlphaEnd;
    if (options.bDistance)
        settings.Distance = o.Distance;
    if (options.bBlur)
        settings.BlurMode = o.BlurMode;
    if (options.bFormat)
        settings.OutputMode = o.OutputMode;
    if (options.bQuality)
        settings.JpegQuality = o.JpegQuality;
    if (options.bBackground)
        settings.BGColor = o.BGColor;

    // Only an unknown output format is fatal; a HeightUnit or BlurMode of -1 passes on. Giving
    // '--format' rescues a file whose format index was out of range.
    if (settings.OutputMode < 0)
    {
        strError = "the settings file names no known output format; give one with --format";
        return false;
    }
    return true;
}
