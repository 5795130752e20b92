/*
 * A backend without sound that keeps a position for each voice, and the reader that measures clip
 * files. load() stores a clip's length, play() adds a voice at position 0, and advance() moves
 * voices on and drops those that reach their end. Time passes only through advance(), so without
 * it no voice runs out.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/backend.h"

namespace sc {

namespace {

// Reads little-endian whatever the host's byte order; the top byte is cast first because shifting
// it as an int could reach the sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Walks the chunks from byte 12 to the data chunk and divides its size by the byte rate from the
// fmt chunk, which must come first. With 88200 data bytes at 44100 bytes a second the result is 2.
double wav_length(std::ifstream& in, uint64_t file_size) {
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12)) return -1;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return -1;
  uint32_t byte_rate = 0;
  uint64_t pos = 12;
  while (pos + 8 <= file_size) {
    unsigned char ch[8];
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(ch), 8)) return -1;
    uint64_t size = le32(ch + 4);
    pos += 8;
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return -1;
      byte_rate = le32(fmt + 8);
    } else if (std::memcmp(ch, "data", 4) == 0) {
      if (byte_rate == 0) return -1;
      // Streamed files leave the size open (0xffffffff): the rest of the file is the data.
      uint64_t data = std::min<uint64_t>(size, file_size - pos);
      return static_cast<double>(data) / byte_rate;
    }
    // A chunk of 5 bytes takes up 6; without the padding the next header would be read one byte
    // early.
    pos += size + (size & 1);  // chunks are padded to an even size
  }
  return -1;
}

struct Voice {
  VoiceId id = 0;
  double length = 0, pos = 0;
  bool loop = false, paused = false;
};

class HeadlessBackend final : public AudioBackend {
 public:
  double load(const std::string& clip, const std::string& path) override {
    auto it = lengths_.find(clip);
    if (it != lengths_.end()) return it->second;
    double len = clip_file_length(path);
    // A failed file is not cached, so a later load() reads it again.
    if (len >= 0) lengths_[clip] = len;
    return len;
  }
  VoiceId play(const std::string& clip, float, bool loop) override {
    auto it = lengths_.find(clip);
    if (it == lengths_.end()) return 0;
    VoiceId id = ++next_;
    voices_.push_back(Voice{id, it->second, 0, loop, false});  // ids only grow: the list stays in order
    return id;
  }
  void stop(VoiceId v) override {
    if (auto it = find(v); it != voices_.end()) voices_.erase(it);
  }
  bool playing(VoiceId v) const override {
    auto it = const_cast<HeadlessBackend*>(this)->find(v);
    // A loop does not run out: its position grows past the length and is not consulted.
    return it != voices_.end() && (it->loop || it->pos < it->length);
  }
  void set_volume(VoiceId, float) override {}
  void set_voice_paused(VoiceId v, bool paused) override {
    if (auto it = find(v); it != voices_.end()) it->paused = paused;
  }
  void set_master_volume(float) override {}
  void set_paused(bool paused) override { paused_ = paused; }
  void advance(double seconds) override {
    if (paused_) return;
    for (Voice& v : voices_)
      if (!v.paused) v.pos += seconds;
    // erase_if keeps the remaining voices in order, which the binary search in find() depends on.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.pos >= v.length; });
  }

 private:
  std::vector<Voice>::iterator find(VoiceId v) {
    auto it = std::lower_bound(voices_.begin(), voices_.end(), v, [](const Voice& a, VoiceId id) { return a.id < id; });
    return it != voices_.end() && it->id == v ? it : voices_.end();
  }

  std::map<std::string, double> lengths_;
  // The voices sounding, by id; a vector that keeps its storage, so starting a sound allocates
  // nothing once as many have sounded at once as ever will.
  std::vector<Voice> voices_;
  VoiceId next_ = 0;
  bool paused_ = false;
};

}  // namespace

double clip_file_length(const std::string& path) {
  // Opened at the end so that tellg() gives the file size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return -1;
  auto size = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  // Zeroed, so a file shorter than four bytes matches neither signature and gives -1.
  char magic[4] = {};
  in.read(magic, 4);
  in.seekg(0);
  if (std::memcmp(magic, "RIFF", 4) == 0) return wav_length(in, size);
  if (std::memcmp(magic, "OggS", 4) == 0) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &err, nullptr);
    if (!v) return -1;
    double len = stb_vorbis_stream_length_in_seconds(v);
    stb_vorbis_close(v);
    return len;
  }
  return -1;
}

std::unique_ptr<AudioBackend> make_headless_audio() { return std::make_unique<HeadlessBackend>(); }

}  // namespace sc
