// The texts of the two error reports, in UTF-8. Window-free.
#pragma once

#include <string>
#include <string_view>

// The application's error box: "." is appended when the message's last character sorts above '.'
// by its first byte. A character of several bytes counts as one, judged by its first byte.
// So ". ! ) ? :" and the space behave differently: only '?' and ':' (and letters, digits,
// every character beyond ASCII) get the period. An empty message stays empty.
std::string WithReportPeriod(std::string_view message);

// The last-resort start-up box: "." unless the message is empty or already ends in '.'.
std::string WithFinalPeriod(std::string_view message);

// The class name shown for an error that is not one of ours: the last part of the type's
// name as the compiler records it ("St9bad_alloc" gives "bad_alloc"); other names as they are.
std::string ClassNameOf(const char* typeName);

// An address offset as the start-up box shows it: eight upper-case hexadecimal digits.
std::string HexOffset(unsigned long offset);
