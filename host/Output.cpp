#include "host/Output.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace verdane::host {

void CheckWritten(std::FILE* stream, const std::string& name) {
  // A write that failed earlier left its bytes in the buffer: the flush fails again and leaves
  // the reason in errno. (One that bypassed the buffer left no reason behind.)
  errno = 0;
  const bool flushed = std::fflush(stream) == 0;
  const int error = errno;
  if (!flushed || std::ferror(stream) != 0)
    throw std::runtime_error("cannot write " + name + ": " +
                             (error != 0 ? std::strerror(error) : "a write failed"));
}

void CloseWritten(std::FILE* file, const std::string& name) {
  try {
    CheckWritten(file, name);
  } catch (...) {
    std::fclose(file);
    throw;
  }
  if (std::fclose(file) != 0)
    throw std::runtime_error("cannot write " + name + ": " + std::strerror(errno));
}

std::string Escaped(std::string_view text, std::size_t limit) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (shown.size() >= limit) return shown + "...";
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (text.substr(i).starts_with(kByteOrderMark)) {
      shown += "<UTF-8 byte-order mark>";
      i += kByteOrderMark.size() - 1;
    } else if (c == '\\') {
      shown += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      shown += {'\\', 'x', kDigits[c >> 4], kDigits[c & 15]};
    }
  }
  return shown;
}

}  // namespace verdane::host
