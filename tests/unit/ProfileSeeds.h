// Seeds of generated files that once failed the save against the platform, run on every run
// beside the run's own seeds, each with what it showed.
#pragma once

inline constexpr unsigned kSeedsThatOnceFailed[] = {
    17,   // an ANSI file with Latin-1 letters in a name: the rules take bytes, the reader the code page
    25,   // a full disk that cut only the last line's end: no loss a reader sees
    147,  // "[I \0ntro]" rewritten as "[I ]", read as "I", found behind "[i]": an entry lost
    576,  // a UTF-16 file of odd length: what lies beyond the file differs between the writes
    3447, // an entry after a key a NUL made empty, dropped by the rewrite
    5223, // a UTF-16 file of odd length whose unknowable character the writer wrote back
    6617, // "[VIDEO \0]" rewritten, found as Video: its ScreenHeight is the key the save sets
    31511190, // "[VIDEO\t \0]" not Video for the width, which adds [Video]; the rewrite makes it
              // Video for the height: an added Video beside one found later is no loss
};
