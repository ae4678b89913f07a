#pragma once
// Replacing a file whole: a reader (or a crash) sees the old content or the new, never a part.
//
//   std::string error;
//   if (!engine::WriteFileAtomically(path, text, &error)) Log::Error(error);
//
// The bytes go to a fresh file of a unique hidden name in the target's folder (".<name>.XXXXXX",
// created exclusively: no link is followed and nothing that exists is opened), are flushed to
// disk and renamed over the target; then the folder is flushed so that the rename lasts too. The
// writer holds an flock on the temporary file for as long as it exists under that name, so a
// temporary file nobody holds was left by a writer that was killed (RemoveStaleTemporaries). A
// link at the target is replaced, not followed. On any failure the temporary file is removed,
// the old file stays as it was and `error` (if given) says "cannot write <path>: <why>". The new
// file is readable by everyone and writable by its owner (0644).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error);
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error);

// Writes every byte to the open file `fd` and flushes it to disk: the part every durable write
// shares (a writer that names and renames its file itself, such as the preferences' under their
// lock, opens the file and calls this).
std::error_code WriteAllAndSync(int fd, std::span<const std::uint8_t> bytes);

// Removes the temporary files of writes to `path` that were cut short (their writer was killed);
// one a writer still holds is left alone. Returns how many went.
int RemoveStaleTemporaries(const std::string& path);

// Flushes a folder's entries to disk ("" is the current folder): a rename in it lasts only then.
// Best effort: a folder that cannot be opened is left as it is.
void SyncFolder(const std::string& folder);

}  // namespace engine
