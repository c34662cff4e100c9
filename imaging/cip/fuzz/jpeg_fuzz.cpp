// Feeds arbitrary bytes to the JPEG codec: header, start and every line.
// The memory callbacks refuse blocks above 256 MB, as a manager would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/jpeg/jcodec.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void* allocate(void*, uint64_t bytes) { return bytes > (uint64_t(256) << 20) ? nullptr : std::malloc(bytes ? bytes : 1); }
void release(void*, void* block) { std::free(block); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    jcodec_lock();
    jcodec_register(nullptr, nullptr);
    jcodec_unlock();
    return true;
  }();
  (void)registered;
  Input input{data, size, 0};
  jcodec_stream_ops ops{};
  ops.handle = &input;
  ops.get_byte = [](void* h) {
    auto* in = static_cast<Input*>(h);
    return in->position < in->size ? int(in->data[in->position++]) : -1;
  };
  ops.read = [](void* h, void* buffer, int32_t n) {
    auto* in = static_cast<Input*>(h);
    size_t count = in->size - in->position;
    if (count > size_t(n)) count = size_t(n);
    if (count) std::memcpy(buffer, in->data + in->position, count);
    in->position += count;
    return int32_t(count);
  };
  ops.tell = [](void* h) { return int32_t(static_cast<Input*>(h)->position); };
  ops.seek = [](void* h, int32_t position) {
    auto* in = static_cast<Input*>(h);
    if (position < 0 || size_t(position) > in->size) return -1;
    in->position = size_t(position);
    return 0;
  };
  const jcodec_memory_ops memory{allocate, release};
  jcodec_status status = 0;
  // Some inputs are first read as a tables stream whose tables the image load takes.
  jcodec_context* tables = nullptr;
  if ((size / 32) % 2) {
    tables = jcodec_create(&ops, &memory, nullptr, &status);
    if (tables) jcodec_read_header(tables, jcodec_colour_ycbcr, 0, nullptr);
    input.position = 0;
  }
  jcodec_context* context = jcodec_create(&ops, &memory, nullptr, &status);
  if (!context) {
    jcodec_destroy(tables);
    return 0;
  }
  // The input's length picks the scale, the path (a resynchronisation count
  // other than the height keeps the generic path) and the first-component
  // option, so every choice sees the whole corpus. The progressive,
  // multi-scan and lossless seeds come padded after EOI to each length class.
  const int32_t scales[4] = {1, 2, 4, 8};
  const jcodec_status header = jcodec_read_header(context, jcodec_colour_unspecified, 0, tables);
  if (header > 0) {
    if ((size / 4) % 2) jcodec_set_resync_lines(context, int32_t(jcodec_height(context)) + 1);
    if ((size / 8) % 4 == 3) jcodec_set_first_component_only(context, 1);
  }
  if (header > 0 && jcodec_set_scale(context, scales[size % 4]) > 0 && jcodec_start_decode(context) > 0) {
    const size_t line_bytes = size_t(jcodec_width(context)) * size_t(jcodec_output_components(context)) *
                              size_t(jcodec_sample_bits(context) / 8);
    // Every line of the frame: the codec must end a frame its data cannot fill.
    const int64_t lines = jcodec_height(context);
    std::vector<uint8_t> line(line_bytes ? line_bytes : 1);
    for (int64_t y = 0; y < lines; ++y)
      if (jcodec_read_line(context, line.data()) <= 0) break;
  }
  jcodec_destroy(context);
  jcodec_destroy(tables);
  return 0;
}
