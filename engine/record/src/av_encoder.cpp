// MP4 (H.264 and AAC) and WebM (VP9 and Opus) through FFmpeg's libraries: pictures are turned
// into the codec's YUV 4:2:0 by libswscale (scaled there too when their size differs), sound is
// resampled by libswresample where the codec wants another rate (Opus takes 48 kHz only) and cut
// into the codec's frame length through an audio FIFO; libavformat interleaves the packets.
//
// The speed settings were picked for a 1080 x 1920 recording at 60 frames a second to encode at
// least in real time on a few cores: x264 "veryfast" at quality 18 (under half the time of
// "medium", and flat game colours keep the picture well above 40 dB), libvpx's real-time mode.
#include "engine/record/encoder.h"

#ifdef RPS_HAVE_FFMPEG

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace engine::record {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Returns false in every case, so a caller can report and leave in one statement; a null `error`
// just drops the message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Open must succeed before pictures or sound are added, and Close ends the file. Both kinds of
// input end in Send, which encodes and hands packets to the one muxer. Whatever Open had made
// before a failure stays in the members until the destructor frees it.
class AvEncoder : public Encoder {
 public:
  explicit AvEncoder(RecordFormat format) : format_(format) {}
  ~AvEncoder() override { Free(); }

  bool Open(const std::string& file, const RecordSettings& settings, std::string* error) override {
    settings_ = settings;
    // The libraries' own chatter (x264's statistics) stays out of the game's output.
    av_log_set_level(AV_LOG_ERROR);
    const bool mp4 = format_ == RecordFormat::Mp4;
    int r = avformat_alloc_output_context2(&out_, nullptr, mp4 ? "mp4" : "webm", file.c_str());
    if (r < 0 || !out_) return Fail(error, "no " + std::string(mp4 ? "MP4" : "WebM") + " muxer");
    // Both streams must exist before the header is written, as the header describes them; no
    // stream can be added afterwards.
    if (!OpenVideo(error) || !OpenAudio(error)) return false;
    if ((r = avio_open(&out_->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0)
      return Fail(error, AvError(r));
    if ((r = avformat_write_header(out_, nullptr)) < 0) return Fail(error, AvError(r));
    // Close looks at this flag, because a trailer may only follow a header that was written.
    headerWritten_ = true;
    return true;
  }

  bool AddVideo(const Image& picture, std::int64_t index, std::string* error) override {
    if (picture.Empty()) return true;
    // At equal size only the colour format changes, so the cheap point filter is enough; bicubic
    // is for real scaling.
    const int flags = picture.width == settings_.width && picture.height == settings_.height
                          ? SWS_POINT | SWS_ACCURATE_RND
                          : SWS_BICUBIC | SWS_ACCURATE_RND;
    sws_ = sws_getCachedContext(sws_, picture.width, picture.height, AV_PIX_FMT_RGBA,
                                settings_.width, settings_.height, AV_PIX_FMT_YUV420P, flags,
                                nullptr, nullptr, nullptr);
    if (!sws_) return Fail(error, "cannot convert the pictures");
    // The encoder may still hold a reference to the last picture's buffer. This gives the frame a
    // buffer of its own in that case, so sws_scale doesn't overwrite a picture waiting to be
    // encoded.
    int r = av_frame_make_writable(picture_);
    if (r < 0) return Fail(error, AvError(r));
    const std::uint8_t* src[1] = {picture.rgba.data()};
    const int stride[1] = {picture.width * 4};
    sws_scale(sws_, src, stride, 0, picture.height, picture_->data, picture_->linesize);
    // Timestamps count in the codec's time base of 1/fps, so index 90 at 60 frames a second is
    // shown at 1.5 seconds. A skipped index just leaves the picture before it up for longer.
    picture_->pts = index;
    return Send(video_, videoStream_, picture_, error);
  }

  // Takes mono float samples at the settings' rate, in blocks of any length; what doesn't fill a
  // codec frame waits in the FIFO for the next call.
  bool AddAudio(std::span<const float> samples, std::string* error) override {
    if (!audio_) return true;
    const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples.data())};
    return Resampled(in, static_cast<int>(samples.size()), error) && Drain(false, error);
  }

  bool Close(std::string* error) override {
    if (!headerWritten_) return Fail(error, "the file was never started");
    // The order matters: the resampler's tail goes into the FIFO, the FIFO is emptied with its
    // short last frame, and only then is the encoder flushed, since it takes no more frames after
    // that.
    if (audio_ && !(Resampled(nullptr, 0, error) && Drain(true, error) &&
                    Send(audio_, audioStream_, nullptr, error)))
      return false;
    if (!Send(video_, videoStream_, nullptr, error)) return false;
    // Both encoders have to be flushed by now, as no packet can follow the trailer.
    int r = av_write_trailer(out_);
    if (r < 0) return Fail(error, AvError(r));
    // Closing here rather than in Free lets a failed final write be reported. It also sets pb to
    // null, so Free won't close it again.
    r = avio_closep(&out_->pb);
    if (r < 0) return Fail(error, AvError(r));
    return true;
  }

 private:
  bool OpenVideo(std::string* error) {
    const bool mp4 = format_ == RecordFormat::Mp4;
    // The named library is preferred because the options below are its own; any other encoder for
    // the same format is the fallback.
    const AVCodec* codec = avcodec_find_encoder_by_name(mp4 ? "libx264" : "libvpx-vp9");
    if (!codec) codec = avcodec_find_encoder(mp4 ? AV_CODEC_ID_H264 : AV_CODEC_ID_VP9);
    if (!codec) return Fail(error, std::string("no ") + (mp4 ? "H.264" : "VP9") + " encoder");
    video_ = avcodec_alloc_context3(codec);
    video_->width = settings_.width;
    video_->height = settings_.height;
    video_->time_base = {1, settings_.fps};
    video_->framerate = {settings_.fps, 1};
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most two seconds between key frames, 120 pictures at 60 a second, which bounds how far a
    // player has to decode after a seek.
    video_->gop_size = settings_.fps * 2;
    // libswscale's default conversion: BT.601 in the limited range, said so in the stream.
    video_->color_range = AVCOL_RANGE_MPEG;
    video_->colorspace = AVCOL_SPC_SMPTE170M;
    video_->color_primaries = AVCOL_PRI_SMPTE170M;
    video_->color_trc = AVCOL_TRC_SMPTE170M;
    // Some containers, MP4 among them, keep the codec's headers once in the file header rather
    // than in the stream. The flag has to be set before avcodec_open2 to have an effect.
    if (out_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (mp4) {
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "crf", "18", 0);
    } else {
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      av_dict_set(&options, "crf", "24", 0);
      // With libvpx a bit rate of zero makes crf a pure quality target; otherwise the rate would
      // act as a cap.
      av_dict_set(&options, "b", "0", 0);
    }
    int r = avcodec_open2(video_, codec, &options);
    // The dictionary still holds any options the encoder didn't take, so it is freed before the
    // result is looked at.
    av_dict_free(&options);
    if (r < 0) return Fail(error, std::string("cannot start the video encoder: ") + AvError(r));
    videoStream_ = avformat_new_stream(out_, nullptr);
    if (!videoStream_) return Fail(error, "cannot add the video stream");
    videoStream_->time_base = video_->time_base;
    videoStream_->avg_frame_rate = video_->framerate;
    // Copied after the codec is opened, because opening fills in the headers that the muxer needs.
    avcodec_parameters_from_context(videoStream_->codecpar, video_);
    picture_ = av_frame_alloc();
    picture_->format = video_->pix_fmt;
    picture_->width = video_->width;
    picture_->height = video_->height;
    if ((r = av_frame_get_buffer(picture_, 0)) < 0) return Fail(error, AvError(r));
    packet_ = av_packet_alloc();
    return true;
  }

  bool OpenAudio(std::string* error) {
    const bool mp4 = format_ == RecordFormat::Mp4;
    const AVCodec* codec =
        mp4 ? avcodec_find_encoder(AV_CODEC_ID_AAC) : avcodec_find_encoder_by_name("libopus");
    if (!codec && !mp4) codec = avcodec_find_encoder(AV_CODEC_ID_OPUS);
    if (!codec) return Fail(error, std::string("no ") + (mp4 ? "AAC" : "Opus") + " encoder");
    audio_ = avcodec_alloc_context3(codec);
    int rate = settings_.sampleRate;
    if (codec->supported_samplerates) {
      // The clips' own rate when the codec takes it, else the codec's nearest above it.
      int best = 0;
      // For 44100 against a list of 48000, 24000 and 16000 this gives 48000. An exact match wins
      // wherever it stands in the list; if every listed rate is lower, the first one is taken.
      for (const int* r = codec->supported_samplerates; *r; ++r) {
        if (*r == rate) best = rate;
        if (best != rate && *r >= rate && (best == 0 || *r < best)) best = *r;
      }
      rate = best ? best : codec->supported_samplerates[0];
    }
    audio_->sample_rate = rate;
    audio_->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // Prefers float samples, planar or packed: with a single channel the two have the same layout
    // in memory. Without a float format the codec's first one stands.
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
      if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) audio_->sample_fmt = *f;
    av_channel_layout_default(&audio_->ch_layout, 1);
    audio_->bit_rate = mp4 ? 128000 : 96000;
    audio_->time_base = {1, rate};
    if (out_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(audio_, codec, nullptr);
    if (r < 0) return Fail(error, std::string("cannot start the sound encoder: ") + AvError(r));
    audioStream_ = avformat_new_stream(out_, nullptr);
    if (!audioStream_) return Fail(error, "cannot add the sound stream");
    audioStream_->time_base = audio_->time_base;
    avcodec_parameters_from_context(audioStream_->codecpar, audio_);
    AVChannelLayout mono;
    av_channel_layout_default(&mono, 1);
    // Used even when the rates are equal, as it also converts float samples to the codec's sample
    // format.
    r = swr_alloc_set_opts2(&resampler_, &audio_->ch_layout, audio_->sample_fmt, rate, &mono,
                            AV_SAMPLE_FMT_FLT, settings_.sampleRate, 0, nullptr);
    if (r < 0 || (r = swr_init(resampler_)) < 0)
      return Fail(error, std::string("cannot convert the sound: ") + AvError(r));
    // A frame size of zero means the codec takes any length, so a fixed 1024 is used.
    frameSize_ = audio_->frame_size > 0 ? audio_->frame_size : 1024;
    fifo_ = av_audio_fifo_alloc(audio_->sample_fmt, 1, frameSize_ * 4);
    sound_ = av_frame_alloc();
    if (!fifo_ || !sound_) return Fail(error, "out of memory");
    return true;
  }

  // Converts `count` input samples (none: the resampler's tail) into the FIFO.
  bool Resampled(const std::uint8_t** in, int count, std::string* error) {
    // An upper bound that includes samples the resampler still holds from earlier calls;
    // swr_convert returns the true number.
    const int room = swr_get_out_samples(resampler_, count);
    if (room <= 0) return true;
    converted_.resize(static_cast<std::size_t>(room) * 4);  // four bytes a sample at most
    std::uint8_t* out[1] = {converted_.data()};
    int n = swr_convert(resampler_, out, room, in, count);
    if (n < 0) return Fail(error, AvError(n));
    void* data[1] = {converted_.data()};
    if (n > 0 && av_audio_fifo_write(fifo_, data, n) < n) return Fail(error, "out of memory");
    return true;
  }

  // Sends whole codec frames from the FIFO; at the end also the last, shorter one.
  bool Drain(bool all, std::string* error) {
    // With frames of 1024 and 2500 samples waiting, two frames go out and 452 samples stay. With
    // `all` those 452 go out as a third frame, which is only allowed as the last one.
    while (av_audio_fifo_size(fifo_) >= frameSize_ || (all && av_audio_fifo_size(fifo_) > 0)) {
      const int n = std::min(frameSize_, av_audio_fifo_size(fifo_));
      // Lets go of the last buffer, which the encoder may still be using, and resets the frame's
      // fields, so they are all set again on each pass.
      av_frame_unref(sound_);
      sound_->nb_samples = n;
      sound_->format = audio_->sample_fmt;
      sound_->sample_rate = audio_->sample_rate;
      av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout);
      int r = av_frame_get_buffer(sound_, 0);
      if (r < 0) return Fail(error, AvError(r));
      av_audio_fifo_read(fifo_, reinterpret_cast<void**>(sound_->data), n);
      // Counted in samples, matching the codec's time base of 1/rate; frames of 1024 start at 0,
      // 1024, 2048.
      sound_->pts = soundPts_;
      soundPts_ += n;
      if (!Send(audio_, audioStream_, sound_, error)) return false;
    }
    return true;
  }

  // Encodes a frame (null: flushes) and writes every packet that comes out.
  bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error) {
    int r = avcodec_send_frame(codec, frame);
    if (r < 0) return Fail(error, AvError(r));
    // Emptying the encoder after each frame means that it always has room for the next one. The
    // loop ends with EAGAIN when it wants more input, or with EOF once it is flushed.
    while ((r = avcodec_receive_packet(codec, packet_)) >= 0) {
      // The muxer may have changed the stream's time base while writing the header: going from
      // 1/60 to 1/15360, timestamp 2 becomes 512.
      av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
      packet_->stream_index = stream->index;
      // Takes over the packet's data and leaves packet_ blank, ready for the next receive.
      r = av_interleaved_write_frame(out_, packet_);
      if (r < 0) return Fail(error, AvError(r));
    }
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    return Fail(error, AvError(r));
  }

  void Free() {
    // The file has to be closed first, while out_ still exists to reach it through. The streams
    // belong to out_ and go with it.
    if (out_ && out_->pb) avio_closep(&out_->pb);
    avformat_free_context(out_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&picture_);
    av_frame_free(&sound_);
    av_packet_free(&packet_);
    sws_freeContext(sws_);
    swr_free(&resampler_);
    if (fifo_) av_audio_fifo_free(fifo_);
  }

  RecordFormat format_;
  RecordSettings settings_;
  AVFormatContext* out_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVStream* audioStream_ = nullptr;
  AVFrame* picture_ = nullptr;
  AVFrame* sound_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVAudioFifo* fifo_ = nullptr;
  std::vector<std::uint8_t> converted_;
  int frameSize_ = 1024;
  // Samples sent to the sound encoder so far, which is the next frame's timestamp.
  std::int64_t soundPts_ = 0;
  bool headerWritten_ = false;
};

}  // namespace

// Returns null for GIF, which isn't made here, so callers must check the result.
std::unique_ptr<Encoder> MakeAvEncoder(RecordFormat format) {
  if (format == RecordFormat::Gif) return nullptr;
  return std::make_unique<AvEncoder>(format);
}

}  // namespace engine::record

#else

namespace engine::record {
// Without FFmpeg in the build there is no encoder for any format, and callers get the same null.
std::unique_ptr<Encoder> MakeAvEncoder(RecordFormat) { return nullptr; }
}  // namespace engine::record

#endif
