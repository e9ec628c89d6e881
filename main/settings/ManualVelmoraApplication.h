#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// An application the user added by hand to the per-application list.
struct ManualVelmoraApplication {
  std::string identifier;  // bundle identifier, or "executable:" and the resolved executable path
  std::string name;
  std::string path;
  bool operator==(const ManualVelmoraApplication&) const = default;
};

// A JSON array of objects with the keys identifier, name and path, in that order. Text that is not
// valid UTF-8 is written with replacement characters, so encoding never fails.
std::string encodeManualApplications(const std::vector<ManualVelmoraApplication>& applications);
// Nothing when the text is not a JSON array of such objects (each field present and text; other
// keys are ignored).
std::optional<std::vector<ManualVelmoraApplication>> decodeManualApplications(std::string_view json);

}  // namespace velmora
