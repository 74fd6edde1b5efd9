#pragma once

#include <QStringView>

#include <optional>

// Integers in text, read as the platform's profile service and integer parser
// read them: leading blanks (spaces or tabs), an optional sign, then decimal
// digits, or hexadecimal digits after "$" or "0x". A value outside int is no
// number. The Port field, the settings file's integers and the port number a
// port name ends in are all read this way.
struct IntegerPrefix
{
    bool found = false; // digits were read and their value fits an int
    int value = 0;
    qsizetype end = 0; // where the number ends in the text
};

// The number the text begins with, and where it ends.
IntegerPrefix ReadIntegerPrefix(QStringView text);

// The integer a text begins with; whatever follows is ignored; 0 when there is
// no number.
int LeadingInteger(QStringView text);

// The whole text as one integer, nothing after it; no value otherwise.
std::optional<int> WholeInteger(QStringView text);
