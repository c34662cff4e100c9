/*
 * Manages a JPEG decoding context from creation to destruction, along with a process-wide clamp
 * table that decodes share. A context is created over a stream's function pointers,
 * jcodec_read_header parses the headers and settles the colours, and jcodec_start_decode prepares
 * the decoder; a state number in the context keeps that order. Registration counts its users, and
 * the last one to leave frees the clamp table.
 */
#include "core/jpeg/jcodec.h"

#include <cstdlib>
#include <cstring>

#include "core/jprim/jprim.h"
#include "framework/utility/cip_mutex.h"

// Null until the first registration or decode start builds it; contexts point into this one table.
int32_t* jcodec_clamp_table = nullptr;

namespace {

int32_t registration_count = 0;
bool cpu_dispatch_done = false;
const jcodec_memory_ops* clamp_owner_ops = nullptr;

// malloc(0) may return null, which callers would take for lack of memory, so at least one byte is
// requested.
void* heap_allocate(void*, uint64_t bytes) { return std::malloc(bytes ? bytes : 1); }
void heap_release(void*, void* block) { std::free(block); }
const jcodec_memory_ops heap_ops = {heap_allocate, heap_release};

// Entries 0 to 511 are 0, 512 to 767 rise from 0 to 255, 768 to 1279 are 255, and the rest stay 0.
// jcodec_start_decode points 640 entries in, so an index may be negative.
void fill_clamp_table(int32_t* table) {
  std::memset(table, 0, 2048 * sizeof(int32_t));
  for (int i = 0; i < 256; ++i) table[512 + i] = i;
  for (int i = 768; i < 1280; ++i) table[i] = 255;
}

}  // namespace

namespace {

// The end is reported as -1, which no byte value from 0 to 255 can equal.
int memory_get_byte(void* handle) {
  auto* m = static_cast<jcodec_memory_source*>(handle);
  if (uint64_t(m->position - m->begin) >= m->size) return -1;
  return *m->position++;
}

int32_t memory_read(void* handle, void* buffer, int32_t n) {
  auto* m = static_cast<jcodec_memory_source*>(handle);
  const uint64_t left = m->size - uint64_t(m->position - m->begin);
  // The end of the data gives -1 rather than 0. Otherwise the read may be short: with 10 bytes
  // left, a request for 64 returns 10.
  if (left == 0 || n <= 0) return -1;
  const uint64_t count = uint64_t(n) < left ? uint64_t(n) : left;
  std::memcpy(buffer, m->position, count);
  m->position += count;
  return int32_t(count);
}

int32_t memory_tell(void* handle) {
  auto* m = static_cast<jcodec_memory_source*>(handle);
  return int32_t(m->position - m->begin);
}

// A position past the end fails, as a file's seek would for the segment
// readers, which then report the input ended.
int memory_seek(void* handle, int32_t position) {
  auto* m = static_cast<jcodec_memory_source*>(handle);
  // A position equal to the size is allowed; the next read there returns -1.
  if (position < 0 || uint64_t(position) > m->size) return -1;
  m->position = m->begin + position;
  return position;
}

int64_t memory_size(void* handle) { return int64_t(static_cast<jcodec_memory_source*>(handle)->size); }

}  // namespace

// Only the pointer to the source is stored, so the source must outlive any context that reads
// through it.
jcodec_stream_ops jcodec_memory_stream(jcodec_memory_source* source) {
  return {memory_get_byte, memory_read, memory_tell, memory_seek, memory_size, source};
}

void* jcodec_alloc(jcodec_context* context, uint64_t bytes) { return context->allocate(context->user, bytes); }
void jcodec_free(jcodec_context* context, void* block) {
  // The null test lets callers free optional blocks unchecked and spares the release function from
  // null.
  if (block) context->release(context->user, block);
}

jcodec_context* jcodec_new_context(const jcodec_memory_ops* memory, void* user) {
  const jcodec_memory_ops* ops = memory ? memory : &heap_ops;
  auto* context = static_cast<jcodec_context*>(ops->allocate(user, sizeof(jcodec_context)));
  if (!context) return nullptr;
  // jcodec_destroy relies on this zeroing: in a context that has parsed nothing, the table
  // pointers, counts and shared flags must read as empty.
  std::memset(static_cast<void*>(context), 0, sizeof(jcodec_context));
  // The functions are copied, so the ops structure may go away afterwards; the user pointer is
  // passed on to each later call.
  context->allocate = ops->allocate;
  context->release = ops->release;
  context->user = user;
  return context;
}

jcodec_context* jcodec_create(const jcodec_stream_ops* stream, const jcodec_memory_ops* memory, void* user,
                              jcodec_status* status) {
  if (!stream) {
    if (status) *status = jcodec_bad_argument;
    return nullptr;
  }
  jcodec_context* context = jcodec_new_context(memory, user);
  if (!context) {
    if (status) *status = jcodec_no_memory;
    return nullptr;
  }
  context->get_byte = stream->get_byte;
  context->read = stream->read;
  context->tell = stream->tell;
  context->seek = stream->seek;
  context->size = stream->size;
  // A stream without a handle of its own has its functions called with the user pointer instead.
  context->handle = stream->handle ? stream->handle : user;
  context->scale = 1;
  context->zigzag = jcodec_zigzag_natural;
  if (status) *status = jcodec_ok;
  return context;
}

jcodec_status jcodec_destroy(jcodec_context* context) {
  if (!context) return jcodec_ok;
  jcodec_release_decoder(context);
  // Tables borrowed in jcodec_read_header belong to another context; freeing them here would
  // release them twice.
  if (!context->huff_shared) {
    jcodec_free(context, context->dc_slots);
    jcodec_free(context, context->ac_slots);
  }
  if (!context->quant_shared) jcodec_free(context, context->quant_slots);
  for (int64_t i = 0; i < context->app_count; ++i) jcodec_free(context, context->app[i].data);
  context->app_count = 0;
  jcodec_free(context, context->comment);
  jcodec_free(context, context->input_buffer);
  // The context goes last, because the frees above use the function pointers stored in it.
  context->release(context->user, context);
  return jcodec_ok;
}

jcodec_status jcodec_build_clamp_table(const jcodec_memory_ops* memory, void* user) {
  // An existing table is kept, so repeated calls cost nothing and allocate nothing.
  if (jcodec_clamp_table) return jcodec_ok;
  const jcodec_memory_ops* ops = memory ? memory : &heap_ops;
  auto* table = static_cast<int32_t*>(ops->allocate(user, 2048 * sizeof(int32_t)));
  if (!table) return jcodec_no_memory;
  fill_clamp_table(table);
  jcodec_clamp_table = table;
  clamp_owner_ops = memory;
  return jcodec_ok;
}

// The processor tier is chosen once a process; later registrations keep it.
void jcodec_init_cpu_dispatch() {
  if (cpu_dispatch_done) return;
  cpu_dispatch_done = true;
  jprim_select_cpu_tier();
}

jcodec_status jcodec_register(const jcodec_memory_ops* memory, void* user) {
  jcodec_init_cpu_dispatch();
  // The count rises before the table is built, so a registration that returns jcodec_no_memory is
  // counted as well.
  ++registration_count;
  return jcodec_build_clamp_table(memory, user);
}

// The table is released through the functions given here, so they and the user pointer must match
// those that allocated it. A surplus call with the count at zero does nothing.
void jcodec_unregister(const jcodec_memory_ops* memory, void* user) {
  if (registration_count == 0) return;
  if (--registration_count == 0 && jcodec_clamp_table) {
    const jcodec_memory_ops* ops = memory ? memory : &heap_ops;
    ops->release(user, jcodec_clamp_table);
    jcodec_clamp_table = nullptr;
  }
  (void)clamp_owner_ops;
}

namespace {

// The process-wide mutex; only registration runs under it.
cip::CIP_Mutex& jcodec_mutex() { return cip::cip_process_mutex(); }

}  // namespace

// Registering and unregistering do not take this lock themselves. The count and the table pointer
// are plain globals, so callers that may run at the same time must hold it around those calls.
void jcodec_lock() { jcodec_mutex().lock(); }
void jcodec_unlock() { jcodec_mutex().unlock(); }

// Gives the number of components a colour code stands for. An unknown code gives 0, which makes
// jcodec_read_header fall back to a code that fits the frame.
int32_t jcodec_colour_components(int32_t code) {
  switch (code) {
    case 1: case 2: case 3: case 8: case 9: return 3;
    case 4: case 5: case 6: return 1;
    case 7: return 4;
    default: return 0;
  }
}

jcodec_status jcodec_read_header(jcodec_context* context, int32_t requested_colour, uint64_t byte_limit,
                                 jcodec_context* tables) {
  if (!context) return jcodec_bad_argument;
  if (tables) {
    // Tables are borrowed only where the context has none, for streams that carry their tables
    // apart. The pointers are shared, not copied, so the lending context must live longer than
    // this one.
    if (tables->quant_slot_count > 0 && !context->quant_slots) {
      context->quant_slot_count = tables->quant_slot_count;
      context->quant_slots = tables->quant_slots;
      context->quant_shared = 1;
    }
    // One flag marks both Huffman sets as borrowed, so they are taken together or not at all.
    if ((tables->dc_slot_count > 0 || tables->ac_slot_count > 0) && !context->dc_slots && !context->ac_slots) {
      context->dc_slot_count = tables->dc_slot_count;
      context->ac_slot_count = tables->ac_slot_count;
      context->dc_slots = tables->dc_slots;
      context->ac_slots = tables->ac_slots;
      context->huff_shared = 1;
    }
  }
  context->requested_colour = requested_colour;
  context->byte_limit = byte_limit;
  context->header_start = context->tell ? context->tell(context->handle) : 0;
  jcodec_status status = jcodec_parse_headers(context);
  // Statuses above zero mean success; zero and below are failures.
  if (status > 0) {
    const int64_t nf = context->component_count;
    // A lossless frame needs a restart interval that is a multiple of its width: for width 100, 0
    // and 300 pass and 150 fails. The zero test comes first because it guards the remainder.
    if (context->sof_code == 0xC3 && (context->width == 0 || context->restart_interval % context->width != 0))
      return jcodec_bad_marker;
    if (context->sample_bits == 0) context->sample_bits = 8;
    context->output_components = nf;
    // Chooses a code from the component count alone, apart from the requested code for one
    // component and the lossless case for three. Counts other than 1, 3 and 4 give 0, which is
    // refused below.
    auto fallback = [&](int32_t code) -> int32_t {
      if (nf == 1) return (code == 3 || code == 9) ? 6 : 4;
      if (nf == 3) return context->sof_code == 0xC3 ? 1 : 2;
      if (nf == 4) return 7;
      return 0;
    };
    int32_t code = requested_colour;
    // A request must match the frame's component count. Code 3 stands for three components, so on
    // a one-component frame it is replaced by 6.
    if (code == jcodec_colour_unspecified || jcodec_colour_components(code) != nf) code = fallback(code);
    if (code == 0) {
      context->state = 1;
      return jcodec_bad_value;
    }
    context->requested_colour = code;
    // A colour found by the parse is kept only if its component count fits the frame; otherwise
    // the settled request takes its place.
    if (context->stream_colour == 0 || context->stream_colour == jcodec_colour_unspecified ||
        jcodec_colour_components(context->stream_colour) != nf)
      context->stream_colour = code;
    context->output_colour = context->stream_colour;
    const int32_t taken = context->tell ? context->tell(context->handle) - context->header_start : 0;
    // A limit of 0 means unlimited. Otherwise the header counts against it: a limit of 1000 with
    // 300 bytes taken leaves 700, and a limit already used up gives 0 instead of wrapping.
    context->bytes_left = byte_limit == 0 ? UINT64_MAX : (byte_limit > uint64_t(taken) ? byte_limit - taken : 0);
  }
  // A failed parse can reach this line too, so callers must go by the returned status, not the
  // state.
  context->state = 1;
  return status;
}

jcodec_status jcodec_start_decode(jcodec_context* context) {
  if (!context) return jcodec_bad_argument;
  // Only a context whose header was read may start. Success moves it to state 2, so a second start
  // is refused, while a failed start leaves it in state 1.
  if (context->state != 1) return jcodec_wrong_state;
  // Zero stands for the whole image height.
  if (context->resync_lines == 0) context->resync_lines = context->height;
  context->resync_left = context->resync_lines;
  jcodec_status status = jcodec_check_frame(context);
  if (status <= 0) return status;
  // A decode without a prior registration builds the shared table here, with the context's own
  // memory functions.
  if (!jcodec_clamp_table) {
    const jcodec_memory_ops ops = {context->allocate, context->release};
    status = jcodec_build_clamp_table(&ops, context->user);
    if (status <= 0) return status;
  }
  // With this offset a lookup adds 128 and clamps to a byte: index -128 gives 0, 0 gives 128, 127
  // gives 255, and 200 also gives 255. This holds for indices from -640 to 639.
  context->clamp = jcodec_clamp_table + 640;
  status = jcodec_setup_decoder(context);
  if (status <= 0) return status;
  context->state = 2;
  return status;
}

uint16_t jcodec_width(const jcodec_context* context) { return context->width; }
uint16_t jcodec_height(const jcodec_context* context) { return context->height; }
int32_t jcodec_sample_bits(const jcodec_context* context) { return int32_t(context->sample_bits); }
int32_t jcodec_output_colour(const jcodec_context* context) { return context->output_colour; }
int32_t jcodec_output_components(const jcodec_context* context) { return int32_t(context->output_components); }
int32_t jcodec_density_unit(const jcodec_context* context) { return context->density_unit; }
int32_t jcodec_x_density(const jcodec_context* context) { return context->x_density; }
int32_t jcodec_y_density(const jcodec_context* context) { return context->y_density; }
int64_t jcodec_app_segment_count(const jcodec_context* context) { return context->app_count; }
const jcodec_app_segment* jcodec_app_segment_at(const jcodec_context* context, int64_t index) {
  return index >= 0 && index < context->app_count ? &context->app[index] : nullptr;
}
bool jcodec_is_progressive(const jcodec_context* context) { return context->sof_code == 0xC2; }
bool jcodec_is_lossless(const jcodec_context* context) { return context->sof_code == 0xC3; }
bool jcodec_is_multi_scan(const jcodec_context* context) { return context->multi_scan != 0; }

// Packs each component's horizontal and vertical factors as two hex digits, first component
// highest: 2x2, 1x1, 1x1 gives 0x221111. Frames without three or four components report 0x111111
// whatever their factors are.
int32_t jcodec_sampling_code(const jcodec_context* context) {
  auto byte = [&](int i) { return (context->h_sampling[i] << 4) | context->v_sampling[i]; };
  if (context->component_count == 3) return (byte(0) << 16) | (byte(1) << 8) | byte(2);
  if (context->component_count == 4)
    return int32_t((uint32_t(byte(0)) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3));
  return 0x111111;
}

jcodec_status jcodec_set_scale(jcodec_context* context, int32_t scale) {
  if (scale != 1 && scale != 2 && scale != 4 && scale != 8) return jcodec_bad_argument;
  context->scale = scale;
  return jcodec_ok;
}

// Belongs after jcodec_read_header, which sets the stream colour tested here and overwrites the
// output fields. For stream colours other than 2, 3 and 9 the flag is stored but the output
// description stays as it was.
void jcodec_set_first_component_only(jcodec_context* context, int32_t flag) {
  context->first_component_only = flag;
  const int32_t stream = context->stream_colour;
  if (stream != 2 && stream != 3 && stream != 9) return;
  if (flag) {
    context->output_components = 1;
    // The pairing matches the one-component fallback in jcodec_read_header: 3 and 9 lead to 6, and
    // 2 to 4.
    context->output_colour = stream == 2 ? 4 : 6;
  } else {
    context->output_components = context->component_count;
    context->output_colour = stream;
  }
}

// Must come before jcodec_start_decode, which copies the count into its running counter.
void jcodec_set_resync_lines(jcodec_context* context, int32_t count) { context->resync_lines = count; }
void jcodec_set_option_flag(jcodec_context* context, int32_t value) { context->option_flag = value == 1; }
