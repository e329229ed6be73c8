// Program paths and the settings paths they give, shared by the text and the edit-control tests.
#pragma once

struct PathCase {
    const char* programPath;
    const char* settingsPath;
};

// The settings file is always sun.ini in the program's own folder, whatever the program is called.
inline const PathCase kPathCases[] = {
    {"C:\\Games\\Sun\\tolvimar.exe", "C:\\Games\\Sun\\sun.ini"},
    {"C:\\tolvimar.exe", "C:\\sun.ini"},
    {"C:\\Games\\Sun\\sunshine.exe", "C:\\Games\\Sun\\sun.ini"},     // another twelve-character name
    {"C:\\Games\\Sun\\res.exe", "C:\\Games\\Sun\\sun.ini"},          // shorter name
    {"C:\\Games\\Sun\\tolvimar2.exe", "C:\\Games\\Sun\\sun.ini"},    // one character longer
    {"C:\\Games\\Sun\\tolvimar-v1.2.exe", "C:\\Games\\Sun\\sun.ini"}, // much longer
    {"C:\\abcdef.exe", "C:\\sun.ini"},                               // exactly 13 characters
    {"C:\\Gm\\abc.exe", "C:\\Gm\\sun.ini"},
    {"C:\\G\\a.exe", "C:\\G\\sun.ini"},                              // shorter than 13
    {"C:\\Program Files\\Tiberian Sun\\tolvimar.exe", "C:\\Program Files\\Tiberian Sun\\sun.ini"},
    {"\\\\server\\games\\TS\\tolvimar.exe", "\\\\server\\games\\TS\\sun.ini"},
    {"D:\\Spiele\\Tiberian Sun\\TOLVIMAR.EXE", "D:\\Spiele\\Tiberian Sun\\sun.ini"},
    {"C:\\Games\\Sun.v2\\tool", "C:\\Games\\Sun.v2\\sun.ini"},       // dots in the folder, none in the name
    {"tolvimar.exe", "\\sun.ini"},                                   // no folder at all
    // Letters outside the ANSI code page, in UTF-8: the cut keeps them whole.
    {"C:\\Games\\Tiberian S\xC5\xABn\\tolvimar.exe", "C:\\Games\\Tiberian S\xC5\xABn\\sun.ini"},
    {"C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\Tiberian Sun\\tolvimar.exe", "C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\Tiberian Sun\\sun.ini"},
    {"D:\\\xF0\x9F\x8E\xAE\\t\xC3\xB6lvim\xC3\xA4r.exe", "D:\\\xF0\x9F\x8E\xAE\\sun.ini"}, // a pair of surrogates in UTF-16
    {"E:\\a\xED\xA0\x80\\tolvimar.exe", "E:\\a\xED\xA0\x80\\sun.ini"},     // an unpaired surrogate
    {"C:\\A very long folder name that goes on\\and on and on for a while\\until the path is well past "
     "a hundred and fifty characters\\Westwood\\Tiberian Sun\\tolvimar.exe",
     "C:\\A very long folder name that goes on\\and on and on for a while\\until the path is well past "
     "a hundred and fifty characters\\Westwood\\Tiberian Sun\\sun.ini"},
};
