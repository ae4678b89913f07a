/*
 * Records pictures and sound to a file on a second thread. The caller fills a canvas and pushes
 * it; the push moves it into a queue, from which Run takes jobs in order and hands them to the
 * encoder. One mutex and one condition variable serve both directions: jobs arriving and room
 * appearing. The encoder writes to a temporary file that Finish renames over the target, so
 * dropping a recorder without a successful Finish leaves the target as it was.
 */
#include "engine/record/recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/io/atomic_file.h"
#include "engine/record/encoder.h"

namespace engine {

bool RecordFormatAvailable(RecordFormat format) {
  // For formats other than GIF an encoder is made and thrown away, just to see whether one can be
  // had.
  return format == RecordFormat::Gif || record::MakeAvEncoder(format) != nullptr;
}

struct Recorder::Impl {
  struct Job {
    enum class Kind { Video, Audio, Finish } kind = Kind::Video;
    Image picture;
    std::int64_t index = 0;
    std::vector<float> samples;
  };

  RecordSettings settings;
  std::unique_ptr<record::Encoder> encoder;
  std::string temp;  // the file being written, beside the target
  bool sound = false;
  bool finished = false;

  // The game thread's side.
  Image canvas;
  // Index of the last output frame accepted; -1 lets index 0 through.
  std::int64_t lastIndex = -1;

  // Guards the queue, the spare pictures, the counters and the failure text. lastIndex belongs to
  // the pushing thread alone.
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  int queuedVideo = 0;
  std::vector<Image> spare;  // pictures the encoder is done with, for the next canvases
  std::int64_t written = 0, dropped = 0;
  std::string failure;
  bool closed = false;  // the thread has closed the encoder
  std::thread thread;

  std::int64_t IndexOf(std::int64_t frameNumber) const {
    // Integer division maps game frames to output frames: from 60 to 30 a second, frames 0, 1, 2,
    // 3 give 0, 0, 1, 1.
    return frameNumber * settings.fps / settings.gameFramesPerSecond;
  }

  void Run() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !jobs.empty(); });
        job = std::move(jobs.front());
        jobs.pop_front();
        if (job.kind == Job::Kind::Video) --queuedVideo;
        // Wakes a PushVideo waiting for room; the picture about to be encoded no longer counts as
        // queued.
        changed.notify_all();
      }
      std::string error;
      bool failedBefore = false;
      {
        // After a failure the loop keeps taking jobs without encoding them, so a waiting push is
        // still released and Finish is still reached.
        std::lock_guard lock(mutex);
        failedBefore = !failure.empty();
      }
      bool ok = true;
      if (job.kind == Job::Kind::Finish) {
        if (!failedBefore) ok = encoder->Close(&error);
        std::lock_guard lock(mutex);
        if (!ok && failure.empty()) failure = error;
        closed = true;
        changed.notify_all();
        return;
      }
      if (!failedBefore) {
        if (job.kind == Job::Kind::Video)
          ok = encoder->AddVideo(job.picture, job.index, &error);
        else
          ok = encoder->AddAudio(job.samples, &error);
      }
      std::lock_guard lock(mutex);
      if (!ok && failure.empty()) failure = error;
      if (job.kind == Job::Kind::Video) {
        if (ok && !failedBefore) ++written;
        // Capped so that spares cannot pile up: with queueFrames 4, at most 6 are kept.
        if (spare.size() < static_cast<std::size_t>(settings.queueFrames) + 2)
          spare.push_back(std::move(job.picture));
      }
    }
  }

  void Post(Job job) {
    std::lock_guard lock(mutex);
    if (job.kind == Job::Kind::Video) ++queuedVideo;
    jobs.push_back(std::move(job));
    changed.notify_all();
  }

  void Stop() {
    // Once joined the thread is not joinable, so the destructor's call after Finish does nothing.
    if (!thread.joinable()) return;
    // Goes to the back of the queue, so everything pushed earlier is handled before the join
    // returns.
    Post({Job::Kind::Finish, {}, 0, {}});
    thread.join();
  }
};

namespace {

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

std::unique_ptr<Recorder> Recorder::Start(const RecordSettings& given, std::string* error) {
  RecordSettings settings = given;
  auto format = RecordFormatOf(settings.path);
  if (!format) {
    Fail(error, "cannot record '" + settings.path + "': the name must end in .mp4, .webm or .gif");
    return nullptr;
  }
  if (*format != RecordFormat::Gif) {
    // Clearing the lowest bit rounds down to even, 641 to 640; a side of 1 becomes 0 and is
    // refused below.
    settings.width &= ~1;
    settings.height &= ~1;
  }
  if (settings.width < 2 || settings.height < 2 || (settings.fps != 30 && settings.fps != 60)) {
    Fail(error, "cannot record '" + settings.path +
                    "': the size must be at least 2 x 2 and the "
                    "rate 30 or 60 frames a second");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  impl->sound = RecordFormatHasSound(*format);
  impl->encoder =
      *format == RecordFormat::Gif ? record::MakeGifEncoder() : record::MakeAvEncoder(*format);
  if (!impl->encoder) {
    Fail(error, "cannot record '" + settings.path + "': this build has no " +
                    std::string(RecordFormatName(*format)) +
                    " recording (it was built without FFmpeg's libraries)");
    return nullptr;
  }
  namespace fs = std::filesystem;
  const fs::path target(settings.path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> temp(name.begin(), name.end());
  temp.push_back('\0');
  // mkstemp overwrites the X characters in place, hence the writable, null-terminated copy.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    Fail(error, "cannot record '" + settings.path + "': " + std::strerror(errno));
    return nullptr;
  }
  ::fchmod(fd, 0644);
  ::close(fd);
  impl->temp = temp.data();
  std::string why;
  if (!impl->encoder->Open(impl->temp, settings, &why)) {
    ::unlink(impl->temp.c_str());
    Fail(error, "cannot record '" + settings.path + "': " + why);
    return nullptr;
  }
  // A plain pointer is enough: moving the unique_ptr into the Recorder leaves the Impl at the same
  // address.
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->Run(); });
  return std::unique_ptr<Recorder>(new Recorder(std::move(impl)));
}

Recorder::Recorder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Recorder::~Recorder() {
  impl_->Stop();
  if (!impl_->finished) ::unlink(impl_->temp.c_str());
}

bool Recorder::Wants(std::int64_t frameNumber) const {
  return frameNumber >= 0 && impl_->IndexOf(frameNumber) > impl_->lastIndex;
}

Image& Recorder::Canvas() { return impl_->canvas; }

bool Recorder::PushVideo(std::int64_t frameNumber, Wait wait) {
  Impl& m = *impl_;
  if (!Wants(frameNumber)) return false;
  {
    std::unique_lock lock(m.mutex);
    if (m.queuedVideo >= m.settings.queueFrames) {
      if (wait == Wait::No) {
        // lastIndex stays put, so a later game frame with the same index can still fill the gap:
        // at 60 to 30, frame 3 after a dropped frame 2.
        ++m.dropped;
        return false;
      }
      m.changed.wait(lock, [&] { return m.queuedVideo < m.settings.queueFrames; });
    }
  }
  m.lastIndex = m.IndexOf(frameNumber);
  Impl::Job job{Impl::Job::Kind::Video, std::move(m.canvas), m.lastIndex, {}};
  {
    std::lock_guard lock(m.mutex);
    // The next canvas is either a used picture, as the encoder left it, or an empty one, so
    // callers cannot rely on its size or contents.
    if (!m.spare.empty()) {
      m.canvas = std::move(m.spare.back());
      m.spare.pop_back();
    } else {
      m.canvas = Image{};
    }
  }
  m.Post(std::move(job));
  return true;
}

void Recorder::PushAudio(std::span<const float> samples) {
  if (samples.empty() || !impl_->sound) return;
  // Copied because the span's memory is the caller's; sound does not count toward queueFrames.
  impl_->Post({Impl::Job::Kind::Audio, {}, 0, std::vector<float>(samples.begin(), samples.end())});
}

bool Recorder::Finish(std::string* error) {
  Impl& m = *impl_;
  m.Stop();
  std::string failure = this->failure();
  if (!failure.empty()) {
    ::unlink(m.temp.c_str());
    return Fail(error, "cannot record '" + m.settings.path + "': " + failure);
  }
  if (::rename(m.temp.c_str(), m.settings.path.c_str()) != 0) {
    // Taken before unlink, which may overwrite errno.
    std::string why = std::strerror(errno);
    ::unlink(m.temp.c_str());
    return Fail(error, "cannot record '" + m.settings.path + "': " + why);
  }
  std::string folder = std::filesystem::path(m.settings.path).parent_path().string();
  SyncFolder(folder);
  m.finished = true;
  return true;
}

const RecordSettings& Recorder::settings() const { return impl_->settings; }

std::int64_t Recorder::framesWritten() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->written;
}

std::int64_t Recorder::framesDropped() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dropped;
}

std::string Recorder::failure() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->failure;
}

}  // namespace engine
