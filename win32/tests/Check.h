/*
 * Compares values for test programs and prints each mismatch with its place, case and both values.
 * CHECK_EQ passes the expression's text, file and line to Equal, which adds to one shared count
 * and returns, so later checks still run. The Shown overloads turn values into printable text.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Just enough checking for plain test programs: a failed check prints where,
// which case and what differed; the program fails when any check did.
namespace check {

inline int &Failures()
{
    // Being inside an inline function, this is a single counter for all the source files of a
    // program.
    static int failures = 0;
    return failures;
}

inline std::string Shown(const std::string &text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        // Quotes and backslashes are escaped as well, so text that holds "\x41" cannot be mistaken
        // for an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out + "\"";
}

inline std::string Shown(const std::wstring &text)
{
    std::string out = "L\"";
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != L'"' && c != L'\\') {
            out += char(c);
        } else {
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
            out += escaped;
        }
    }
    return out + "\"";
}

inline std::string Shown(const wchar_t *text)
{
    return Shown(std::wstring(text));
}

// Pointers need overloads of their own, as std::to_string in the general template takes none.
inline std::string Shown(const char *text)
{
    return Shown(std::string(text));
}

template <typename T> std::string Shown(const std::vector<T> &list)
{
    std::string out = "{";
    for (size_t i = 0; i < list.size(); ++i)
        out += (i ? ", " : "") + Shown(list[i]);
    return out + "}";
}

// Chosen over the general template for a bool, which would print 1 or 0.
inline std::string Shown(bool value)
{
    return value ? "true" : "false";
}

template <typename T> std::string Shown(const T &value)
{
    return std::to_string(value);
}

template <typename A, typename B>
void Equal(const A &actual, const B &expected, const std::string &where, const char *what,
           const char *file, int line)
{
    if (actual == expected)
        return;
    ++Failures();
    std::printf("FAIL %s:%d [%s] %s\n  actual:   %s\n  expected: %s\n", file, line, where.c_str(),
                what, Shown(actual).c_str(), Shown(expected).c_str());
}

} // namespace check

// CHECK_EQ(where, actual, expected): where names the case (a table row).
#define CHECK_EQ(where, actual, expected)                                                          \
    check::Equal((actual), (expected), (where), #actual, __FILE__, __LINE__)
