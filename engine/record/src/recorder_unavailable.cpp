// A build without the recorder (RPS_RECORDING off, as in the browser): the same interface, and
// every recording refused with one line saying so.
#include <algorithm>
#include <filesystem>

#include "engine/record/recorder.h"

namespace engine {

bool RecordFormatAvailable(RecordFormat) { return false; }

struct Recorder::Impl {};

std::unique_ptr<Recorder> Recorder::Start(const RecordSettings& settings, std::string* error) {
  if (error)
    *error = "cannot record '" + settings.path + "': recording is not available in this build";
  return nullptr;
}

Recorder::Recorder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Recorder::~Recorder() = default;
bool Recorder::Wants(std::int64_t) const { return false; }
Image& Recorder::Canvas() {
  static Image none;
  return none;
}
bool Recorder::PushVideo(std::int64_t, Wait) { return false; }
void Recorder::PushAudio(std::span<const float>) {}
bool Recorder::Finish(std::string* error) {
  if (error) *error = "recording is not available in this build";
  return false;
}
const RecordSettings& Recorder::settings() const {
  static RecordSettings none;
  return none;
}
std::int64_t Recorder::framesWritten() const { return 0; }
std::int64_t Recorder::framesDropped() const { return 0; }
std::string Recorder::failure() const { return {}; }

}  // namespace engine
