# Lists the resources of a compiled resource file (.res), read as the decimal bytes that
# `od -An -v -tu1` prints: one line per resource with its type, name, size and its bytes
# in hexadecimal. A type or name is a text, or "#" and its number.
function u16(at) { return bytes[at] + 256 * bytes[at + 1] }
function u32(at) { return u16(at) + 65536 * u16(at + 2) }

# A type or name at `at`: 0xFFFF and a number, or a NUL-terminated UTF-16 text. Sets
# `id_size` to the bytes it takes.
function id(at,   text, c) {
  if (u16(at) == 65535) {
    id_size = 4
    return "#" u16(at + 2)
  }
  text = ""
  for (id_size = 0; (c = u16(at + id_size)) != 0; id_size += 2) text = text sprintf("%c", c)
  id_size += 2
  return text
}

{ for (i = 1; i <= NF; ++i) bytes[size++] = $i }

END {
  # Each resource: data size, header size, type, name, then the data, aligned to 4 bytes.
  # The file starts with an empty resource that only marks the format.
  for (at = 0; at + 8 <= size; at = data + data_size + (4 - (data + data_size) % 4) % 4) {
    data_size = u32(at)
    data = at + u32(at + 4)
    type = id(at + 8)
    name = id(at + 8 + id_size)
    if (type == "#0" && data_size == 0) continue
    hex = ""
    for (i = 0; i < data_size; ++i) hex = hex sprintf("%02x", bytes[data + i])
    print type, name, data_size, hex
  }
}
