// What the host hands the user, checked: streams whose every byte reached their destination,
// and text from outside made fit for a message.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace verdane::host {

// Flushes `stream` and throws std::runtime_error ("cannot write NAME: reason") when anything
// written to it was lost, now or earlier.
void CheckWritten(std::FILE* stream, const std::string& name);

// The same for a file, which it closes in any case.
void CloseWritten(std::FILE* file, const std::string& name);

// `text` as a message quotes it: printable ASCII as it is, a backslash doubled, every other
// byte as \xNN (a UTF-8 byte-order mark by name), cut with "..." after some `limit` characters.
// Scenario files and arguments can hold anything, and a message must not carry raw control
// bytes to the terminal.
std::string Escaped(std::string_view text, std::size_t limit = 80);

}  // namespace verdane::host
