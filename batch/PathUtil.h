// Path helpers with the behaviour of the Windows shell path functions the
// program was designed on. Both '/' and '\\' separate folders.
#pragma once

#include <string>

// True for '/' and '\\'.
bool IsPathSeparator(char ch);

// The extension of the file-name part, from its last '.' to the end, dot
// included: "archive.png.bak" gives ".bak", "my.pictures/photo" gives "".
std::string PathFindExtension(const std::string& strPath);

// The file-name part: the text after the last separator that is followed by
// more text. "a/b/c.png" gives "c.png"; a trailing separator stays with the
// last name ("a/b/" gives "b/"), as the shell function does.
std::string PathFindFileName(const std::string& strPath);

// Joins a folder and a file name with one '/'. An empty folder gives the file
// name; a file name that starts with a separator is taken as it is; an empty
// file name gives the folder.
std::string PathCombine(const std::string& strDir, const std::string& strFile);

// Drops the extension (PathFindExtension) from the path.
// "Output/IMG.001.png" gives "Output/IMG.001".
std::string PathRemoveExtension(const std::string& strPath);
