// Checks the pictures of a windowed smoke run: each must show something (not one flat colour)
// and consecutive pictures must differ, so a frozen or blank window fails.
#include <cmath>
#include <cstdio>
#include <vector>

#include "stb_image.h"

namespace {
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

bool load(const char* path, Picture& p) {
  int n;
  unsigned char* data = stbi_load(path, &p.w, &p.h, &n, 3);
  if (!data) return false;
  p.rgb.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
  stbi_image_free(data);
  return true;
}

// Standard deviation of the brightness: near 0 for a blank picture.
double spread(const Picture& p) {
  double sum = 0, sq = 0;
  size_t n = p.rgb.size() / 3;
  for (size_t i = 0; i < n; ++i) {
    double v = (p.rgb[3 * i] + p.rgb[3 * i + 1] + p.rgb[3 * i + 2]) / 3.0;
    sum += v;
    sq += v * v;
  }
  double mean = sum / n;
  return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

double difference(const Picture& a, const Picture& b) {
  if (a.w != b.w || a.h != b.h) return 255;
  double d = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) d += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  return d / a.rgb.size();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: shot_check PICTURE...\n");
    return 2;
  }
  std::vector<Picture> pics(argc - 1);
  int bad = 0;
  for (int i = 1; i < argc; ++i) {
    if (!load(argv[i], pics[i - 1])) {
      std::printf("FAIL %s: cannot be read\n", argv[i]);
      return 1;
    }
    double s = spread(pics[i - 1]);
    bool ok = s > 4;
    bad += !ok;
    std::printf("%s %s: brightness spread %.1f\n", ok ? "ok" : "FAIL", argv[i], s);
    if (i > 1) {
      double d = difference(pics[i - 2], pics[i - 1]);
      bool changed = d > 2;
      bad += !changed;
      std::printf("%s %s -> %s: mean difference %.1f\n", changed ? "ok" : "FAIL", argv[i - 1], argv[i], d);
    }
  }
  return bad ? 1 : 0;
}
