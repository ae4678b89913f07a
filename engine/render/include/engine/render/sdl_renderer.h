#pragma once
// The window back end over an SDL_Renderer that the caller creates and keeps (the window code).
// Textures are uploaded once per texture id and version; quads go through SDL's rotated copy
// (on SDL's software renderer from copies scaled once, see SetPrescaling) or, batched, through
// its triangles; clip rectangles through its clip, lines through its line drawing. Destroy this
// before the SDL_Renderer: it owns the uploaded copies.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/render_backend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlRenderer : public RenderBackend {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer);
  // Over a software renderer into a surface of its own: the SDL drawing path without a window
  // (tests, screenshots). Null, with an error in the log, when SDL cannot make one.
  static std::unique_ptr<SdlRenderer> CreateSoftware(int width, int height);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws the list's picture, writes a requested screenshot, calls the picture tap, draws the
  // screen-only rest of the list over it, then shows the frame.
  void Present(const DrawList& list) override;
  // Presents the list again only where presents wait for the display's vsync.
  void PresentAgain(const DrawList& list) override;
  // Draws the list's picture (not its screen-only part) into the back buffer without showing it.
  void Draw(const DrawList& list);
  // Called by Present once the picture is drawn and before the screen-only part: ReadFrame then
  // reads the picture (a recording takes its frames here). Empty: none.
  void SetPictureTap(std::function<void(const SdlRenderer&)> tap) { pictureTap_ = std::move(tap); }

  // Reads back what has been drawn since the last present (rows from the top).
  bool ReadFrame(Image& out) const;
  // Writes the frame being drawn as PNG; false with an error in the log when it cannot.
  bool SaveScreenshot(const std::string& path) const;
  // Writes the next presented frame to `path` (before it is shown, while it is still readable).
  void RequestScreenshot(std::string path) { pendingScreenshot_ = std::move(path); }

  // Runs of pictures of one texture (and one clip) go to SDL as one call of triangles. On by
  // default where SDL draws with the graphics card; SDL's software renderer draws separate
  // copies faster and smoother, so there it is off.
  void SetBatching(bool on) { batching_ = on; }
  bool batching() const { return batching_; }
  std::uint64_t drawCalls() const { return drawCalls_; }

  // Drawn one copy at a time, a small picture is first scaled once to the size it is shown at
  // and kept so: SDL then copies those pixels straight onto the screen (or turns them) instead
  // of scaling the picture into a new buffer for each copy, which is most of the cost of a crowd
  // of small sprites. The pixels are those SDL's own scaled copy gives. On by default for SDL's
  // software renderer.
  void SetPrescaling(bool on) { prescaling_ = on; }
  bool prescaling() const { return prescaling_; }
  std::size_t prescaledCount() const { return prescaled_.size(); }

  std::size_t cachedTextures() const { return cache_.size(); }
  std::uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int width = 0;
    int height = 0;
    std::weak_ptr<const Texture> source;
  };

  void DrawCommands(const DrawList& list, std::size_t from, std::size_t to);
  SDL_Texture* Upload(const std::shared_ptr<Texture>& texture);
  SDL_Texture* White();
  void DrawQuad(const engine::DrawQuad& q, int outputHeight);
  // The picture's source rectangle scaled to w by h pixels, made on first use; null when it
  // cannot be made (the caller then copies from the picture itself).
  SDL_Texture* Prescaled(const engine::DrawQuad& q, SDL_Texture* picture, bool turned, int sx,
                         int sy, int sw, int sh, int w, int h);
  void DropUnusedPrescaled();
  // The texture and source rectangle (SDL's pixels, from the top) of a quad; null to skip it.
  SDL_Texture* SourceOf(const engine::DrawQuad& q, int& x, int& y, int& w, int& h);
  void AddToBatch(const engine::DrawQuad& q, int outputHeight);
  void FlushBatch();
  void SetClip(const std::optional<Rect>& clip, int outputHeight);
  void DropGone();
  int OutputHeight() const;

  SDL_Renderer* renderer_;
  SDL_Surface* ownedSurface_ = nullptr;  // CreateSoftware only; renderer_ is then ours too
  SDL_Texture* white_ = nullptr;
  std::unordered_map<std::uint64_t, Entry> cache_;
  std::pair<const std::uint64_t, Entry>* lastUpload_ = nullptr;  // the last picture drawn
  std::unordered_map<std::uint64_t, std::uint64_t>
      refused_;  // id → version whose upload failed, reported once
  std::optional<Rect> clip_;
  bool clipSet_ = false;
  std::optional<std::string> pendingScreenshot_;
  std::function<void(const SdlRenderer&)> pictureTap_;
  std::uint64_t uploads_ = 0;
  std::uint64_t drawCalls_ = 0;
  bool software_ = false;  // SDL's own software renderer
  bool vsync_ = false;     // presents wait for the display
  bool batching_ = true;
  SDL_Texture* batchTexture_ = nullptr;
  std::optional<Rect> batchClip_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;

  struct PrescaledKey {
    std::uint64_t texture;
    int sx, sy, sw, sh, w, h;
    bool turned;
    bool operator==(const PrescaledKey&) const = default;
  };
  struct PrescaledHash {
    std::size_t operator()(const PrescaledKey& k) const;
  };
  struct PrescaledEntry {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;  // the frame it was last drawn in
  };
  bool prescaling_ = false;
  std::uint64_t frame_ = 0;
  std::unordered_map<PrescaledKey, PrescaledEntry, PrescaledHash> prescaled_;
  std::array<std::pair<const PrescaledKey, PrescaledEntry>*, 4> recentPrescaled_{};  // last drawn
  std::size_t nextRecent_ = 0;
  struct SourcePixels {
    const Texture* texture = nullptr;  // compared only, never followed
    Rect source;
    int width = 0, height = 0;  // the picture's size when the pixels were worked out
    int x = 0, y = 0, w = 0, h = 0;
  };
  SourcePixels lastSource_;  // the last quad's source rectangle in SDL's pixels
};

}  // namespace engine
