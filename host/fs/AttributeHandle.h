#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/fs/Error.h"
#include "host/fs/Root.h"
#include "host/fs/URL.h"

namespace host::fs {

// An item of the program's tree opened for its extended attributes, closed when dropped (or by
// `close`) on every path. Attributes keep their platform names ("com.apple.FinderInfo") and are
// stored as "user." names. Every call works on the open item at position 0 with no options, as the
// platform's descriptor calls do. Main thread, or one thread at a time.
class AttributeHandle {
 public:
  // Opens the item read-only, without following a symbolic link in the last component (ELOOP), closed
  // on exec, and non-blocking, so a named pipe opens at once (and reads as having no attributes).
  // ENOENT for a URL that is not an absolute file URL, or without a root; otherwise open's errno.
  static Result<AttributeHandle> open(const URL& url);

  AttributeHandle(AttributeHandle&&) noexcept = default;
  AttributeHandle& operator=(AttributeHandle&&) noexcept = default;

  bool isOpen() const { return descriptor_.get() >= 0; }
  // The URL it was opened with.
  const URL& url() const { return url_; }

  // The size probe (an empty buffer): the attribute's length. ENODATA when it is absent, and on an
  // item or a file system that keeps no user attributes (a named pipe).
  Result<std::size_t> attributeSize(const std::string& name) const;
  // Reads the attribute into a buffer of `capacity` bytes: its bytes, as long as they are. ERANGE
  // when it is longer than that (it grew after the probe), ENODATA when absent.
  Result<std::string> readAttribute(const std::string& name, std::size_t capacity) const;
  // Sets the attribute to exactly these bytes, creating or replacing it (neither flag). The errno on
  // failure: EPERM on a named pipe, ENOTSUP where the file system keeps no user attributes.
  Status writeAttribute(const std::string& name, std::string_view bytes) const;
  // Removes the attribute; ENODATA when it is absent.
  Status removeAttribute(const std::string& name) const;
  // Closes it; EBADF when it is closed already.
  Status close();

 private:
  AttributeHandle(Descriptor descriptor, URL url) : descriptor_(std::move(descriptor)), url_(std::move(url)) {}
  Descriptor descriptor_;
  URL url_;
};

// Tests only: stands in for the attribute calls of every AttributeHandle while installed, to make
// failures the file system will not make on its own (a write that fails, an attribute that keeps
// growing). Each hook answers in place of the file system, or nothing to let the file system answer;
// a hook may change the item first (through host/fs's path functions), then let the real call see
// the change. The defaults answer nothing.
class AttributeCallSubstitute {
 public:
  virtual ~AttributeCallSubstitute() = default;
  virtual std::optional<Result<std::size_t>> attributeSize(const URL& item, const std::string& name) {
    (void)item, (void)name;
    return std::nullopt;
  }
  virtual std::optional<Result<std::string>> readAttribute(const URL& item, const std::string& name,
                                                           std::size_t capacity) {
    (void)item, (void)name, (void)capacity;
    return std::nullopt;
  }
  virtual std::optional<Status> writeAttribute(const URL& item, const std::string& name, std::string_view bytes) {
    (void)item, (void)name, (void)bytes;
    return std::nullopt;
  }
  virtual std::optional<Status> removeAttribute(const URL& item, const std::string& name) {
    (void)item, (void)name;
    return std::nullopt;
  }
};

// Installs a substitute for the attribute calls for its own lifetime, in the current process
// (`core::ProcessGlobals`), restoring the one installed before. Tests only; main thread.
class ScopedAttributeCallSubstitute {
 public:
  explicit ScopedAttributeCallSubstitute(std::shared_ptr<AttributeCallSubstitute> substitute);
  ~ScopedAttributeCallSubstitute();
  ScopedAttributeCallSubstitute(const ScopedAttributeCallSubstitute&) = delete;
  ScopedAttributeCallSubstitute& operator=(const ScopedAttributeCallSubstitute&) = delete;

 private:
  std::shared_ptr<AttributeCallSubstitute> previous_;
};

}  // namespace host::fs
