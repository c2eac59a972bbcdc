// The command line of pondglass-cli: options, settings and files.
#pragma once

#include <string>
#include <vector>

#include "core/ReflectionEffect.h"

struct CCliOptions
{
    enum ACTION { ACTION_CONVERT, ACTION_HELP, ACTION_VERSION };

    ACTION nAction = ACTION_CONVERT;
    std::string strOutputDir;   // empty: the program's Output folder
    std::string strConfig;      // empty: "Config.ini" beside the program, when present
    int nJobs = 0;              // 0: the number of cores
    bool bQuiet = false;
    std::vector<std::string> files;

    // Settings given on the command line; each overrides the settings file.
    bool bHeight = false, bUnit = false, bAlphaBegin = false, bAlphaEnd = false, bDistance = false,
         bBlur = false, bFormat = false, bQuality = false, bBackground = false;
    CReflectionEffect overrides;
};

// Parses argv. False on a usage error, with a one-line message in strError.
bool ParseCommandLine(int argc, const char* const* argv, CCliOptions& options, std::string& strError);

// The settings to convert with: the settings file (if any) with the dialog's
// ranges applied, then the command-line values. False with a message when the
// settings file cannot be used.
bool BuildSettings(const CCliOptions& options, CReflectionEffect& settings, std::string& strError);

// The text of --help.
std::string UsageText();
