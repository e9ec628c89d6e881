#include "host/core/UUID.h"

#include <uuid/uuid.h>

#include <cctype>

namespace host::core {

UUID UUID::make() {
  UUID uuid;
  uuid_generate_random(uuid.bytes_.data());
  return uuid;
}

std::string UUID::string() const {
  char text[37];
  uuid_unparse_upper(bytes_.data(), text);
  return text;
}

}  // namespace host::core
