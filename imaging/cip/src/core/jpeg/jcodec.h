// The library's own JPEG decoder: plain functions over one context record.
// Input comes through caller callbacks, memory through caller allocate and
// release callbacks; results are integer statuses the fronts translate.
#pragma once

#include <cstdint>

#include "core/jprim/jprim.h"

using jcodec_status = int32_t;

inline constexpr jcodec_status jcodec_ok = 1;
inline constexpr jcodec_status jcodec_damaged = 3;
inline constexpr jcodec_status jcodec_corrected = 13;
inline constexpr jcodec_status jcodec_skipped = 14;
inline constexpr jcodec_status jcodec_no_memory = -1;
inline constexpr jcodec_status jcodec_bad_argument = -2;
inline constexpr jcodec_status jcodec_corrupt = -3;
inline constexpr jcodec_status jcodec_input_ended = -11;
inline constexpr jcodec_status jcodec_not_jpeg = -12;
inline constexpr jcodec_status jcodec_bad_marker = -13;
inline constexpr jcodec_status jcodec_bad_value = -14;
inline constexpr jcodec_status jcodec_unsupported = -50;
inline constexpr jcodec_status jcodec_wrong_state = -9997;
inline constexpr jcodec_status jcodec_scans_done = -9998;
inline constexpr jcodec_status jcodec_marker_met = -9999;

// Colour codes of delivered lines and streams.
inline constexpr int32_t jcodec_colour_rgb = 1;
inline constexpr int32_t jcodec_colour_ycbcr = 2;
inline constexpr int32_t jcodec_colour_itu_lab = 3;
inline constexpr int32_t jcodec_colour_gray = 4;
inline constexpr int32_t jcodec_colour_gray_reverse = 5;
inline constexpr int32_t jcodec_colour_lstar = 6;
inline constexpr int32_t jcodec_colour_cmyk = 7;
inline constexpr int32_t jcodec_colour_cmy = 8;
inline constexpr int32_t jcodec_colour_icc_lab = 9;
inline constexpr int32_t jcodec_colour_unspecified = 99999;

struct jcodec_stream_ops {
  int (*get_byte)(void* handle);
  int32_t (*read)(void* handle, void* buffer, int32_t n);
  int32_t (*tell)(void* handle);
  int (*seek)(void* handle, int32_t position);
  int64_t (*size)(void* handle);
  void* handle;
};

// Input from a block of memory the caller keeps: jcodec_memory_stream gives
// stream ops whose handle is the source.
struct jcodec_memory_source {
  const uint8_t* begin;
  const uint8_t* position;
  uint64_t size;
};

jcodec_stream_ops jcodec_memory_stream(jcodec_memory_source* source);

struct jcodec_memory_ops {
  void* (*allocate)(void* user, uint64_t bytes);
  void (*release)(void* user, void* block);
};

struct jcodec_app_segment {
  uint32_t marker;
  uint16_t length;
  uint16_t pad;
  uint8_t* data;
};
static_assert(sizeof(jcodec_app_segment) == 16);

struct jcodec_huff_table {
  int32_t code_length[256];
  int32_t code[256];
  uint8_t counts[16];
  uint8_t values[256];
  int32_t value_count;
  int32_t first_index[17];
  int32_t smallest_code[17];
  int32_t largest_code[17];
  int32_t value_limit;
  int32_t lookahead_length[256];
  int32_t lookahead_value[256];
  int32_t defined;
};

struct jcodec_quant_slot {
  int32_t quantisers[64];
  void* unused;
  int32_t defined;
};

// The components that the scans of a sequential frame read scan by scan
// have brought so far: each at most once, in any order.
struct jcodec_scan_set {
  int32_t component_read[4];
};

struct jcodec_context;
using jcodec_row_decoder = jcodec_status (*)(jcodec_context* context);
using jcodec_idct_function = void (*)(const jcodec_context* context, const int16_t* coefficients,
                                      const int32_t* quantisers, uint8_t* output, int32_t stride);

// Generic transforms take quantised coefficients and the component's
// dequantisation table and write clamped samples.
using jcodec_block_transform = void (*)(const jcodec_context* context, const int16_t* coefficients,
                                        const int32_t* dequant, uint8_t* output, int32_t stride);

inline constexpr int jcodec_max_app_segments = 128;
inline constexpr int jcodec_input_buffer_size = 8192;

struct jcodec_context {
  // Colour and format.
  int32_t output_colour;
  int32_t stream_colour;
  int64_t sample_bits;
  int64_t output_components;
  int64_t component_count;
  int64_t precision;
  // Frame size and density.
  uint16_t width, height;
  int32_t density_unit, x_density, y_density;
  // Upsampling ratios Hmax/Hi and Vmax/Vi, and the factors as read.
  uint8_t h_ratio[4], v_ratio[4];
  uint8_t h_sampling[4], v_sampling[4];
  // Row state.
  uint16_t lines_left;
  uint8_t* row_planes[4];
  int32_t row_stride[4];
  // MCU geometry.
  int32_t mcu_rows, mcus_per_row, mcu_rows_done, mcus_since_restart;
  int32_t blocks_across[4], blocks_down[4], blocks_per_mcu;
  int16_t* blocks;
  // Quantisation.
  int32_t quant_selector[4];
  int32_t quant_slot_count;
  int32_t last_dqt_16bit;
  jcodec_quant_slot* quant_slots;
  // Restart.
  int32_t restart_counter;
  int32_t restart_interval;
  int32_t component_id[4];
  uint8_t last_marker, last_rst;
  int32_t dc_predictor[4], dc_selector[4], ac_selector[4];
  // Huffman tables.
  int32_t dc_slot_count, ac_slot_count;
  jcodec_huff_table* dc_slots;
  jcodec_huff_table* ac_slots;
  int32_t huff_shared, quant_shared;
  // Entropy decoder.
  int32_t entropy_status;
  const int32_t* zigzag;
  jcodec_row_decoder row_decoder;
  jcodec_idct_function idct[4];
  // Scan header copy.
  int32_t scan_count;
  uint8_t scan_selector[4], scan_tables[4];
  uint8_t ss, se, ahal;
  int32_t in_scan[4];
  // Frame header.
  int32_t sof_code;
  // Bit reader and input buffer.
  int32_t pending_marker;
  int32_t first_component_only;
  uint64_t bit_buffer;
  int32_t bits_held;
  int32_t bits_past_end;
  int32_t marker_hit;
  uint8_t* input_buffer;
  int64_t input_fill, input_position;
  uint64_t bytes_left;
  // Reconstruction.
  const int32_t* clamp;
  int32_t scale;
  int32_t idct_size[4];
  // Options.
  int32_t resync_lines, resync_left;
  // Memory and input.
  void* user;
  void* handle;
  int32_t option_flag;
  int32_t requested_colour;
  uint64_t byte_limit;
  void* (*allocate)(void* user, uint64_t bytes);
  void (*release)(void* user, void* block);
  int32_t (*tell)(void* handle);
  int (*seek)(void* handle, int32_t position);
  int64_t (*size)(void* handle);
  int (*get_byte)(void* handle);
  int32_t (*read)(void* handle, void* buffer, int32_t n);
  int32_t state;
  // APP segments and comment.
  int64_t app_count;
  jcodec_app_segment app[jcodec_max_app_segments];
  char* comment;
  int32_t header_start;

  // Decoding paths, chosen once by jcodec_start_decode.
  int32_t primitive_path;
  int32_t multi_scan;     // sequential frame whose scans each hold fewer than all components
  int32_t only_first;     // three components delivered as component 0 alone
  int32_t buffered;       // segment readers read through the input buffer
  int32_t input_ended;    // the read callback has nothing more
  int64_t input_capacity; // bytes the input buffer holds
  int32_t past_end_used;  // zero bits consumed past the end of the data
  int32_t block_failed;   // the current block met a corrupt code
  int32_t mcus_to_skip;   // lost to a resynchronisation
  int32_t eob_run;
  int32_t scan_status;
  jcodec_scan_set scan_set;
  // Sample planes of one MCU row and how lines come out of them.
  int32_t plane_across[4], plane_rows[4];  // samples per MCU across, rows per MCU row
  int32_t out_across, out_rows;            // output samples per MCU across, lines per MCU row
  uint8_t* average_line;
  int32_t dequant[4][64];
  int16_t idct_limit[4][64];  // jcodec_idct_limits of each component's dequantisers
  jcodec_block_transform transform[4];
  int32_t block_offset[4];  // first block of a component inside an MCU
  // Primitive path.
  jprim_huff_decode_spec* fast_dc[4];
  jprim_huff_decode_spec* fast_ac[4];
  jprim_huff_decode_state* fast_state;
  void* fast_memory;        // quantisers and one block, 16-byte aligned inside
  int16_t* fast_quant;      // 4 x 64
  int16_t* fast_block;      // 64
  jprim_huff_fast_table* fast_tables;  // DC slots 0-3, then AC slots 0-3
  int32_t interleave_ssse3;            // three-component lines interleaved by shuffles
  // Whole-image coefficient store (progressive and multi-scan frames), 16 bits
  // a coefficient as the stream codes them.
  int16_t* store;
  const int16_t* store_row;  // the current MCU row of the store; null past its rows and on other paths
  uint64_t total_blocks;
  int32_t block_cursor;
  // MCU rows the store holds (no more than the data can fill), how many of
  // them from the top a scan reached with data, and whether a scan ran past them.
  int32_t store_rows;
  int32_t rows_with_data;
  int32_t store_ended;
  // An MCU row that took nothing from the data (every MCU lost, skipped or
  // past the end) gives fill; lines of such rows count against the fill
  // bounds, past which the frame ends where its data did.
  int32_t row_without_data;
  uint64_t lines_without_data;
  int32_t blocks_across_image[4], blocks_down_image[4];
  // Lossless rows: per component the current and previous row, and differences.
  int16_t* lossless_rows;
  int32_t lossless_first_row;
  int32_t lossless_row;
};

// Entry points.
// A zeroed context on the given memory ops (the heap when null).
jcodec_context* jcodec_new_context(const jcodec_memory_ops* memory, void* user);
jcodec_context* jcodec_create(const jcodec_stream_ops* stream, const jcodec_memory_ops* memory, void* user,
                              jcodec_status* status);
jcodec_status jcodec_read_header(jcodec_context* context, int32_t requested_colour, uint64_t byte_limit,
                                 jcodec_context* tables);
jcodec_status jcodec_start_decode(jcodec_context* context);
jcodec_status jcodec_read_line(jcodec_context* context, void* line);
jcodec_status jcodec_destroy(jcodec_context* context);
// The processor tier chosen on the first registration of the process.
void jcodec_init_cpu_dispatch();
jcodec_status jcodec_register(const jcodec_memory_ops* memory, void* user);
void jcodec_unregister(const jcodec_memory_ops* memory, void* user);
void jcodec_lock();
void jcodec_unlock();
int32_t jcodec_colour_components(int32_t code);

// Accessors and options.
uint16_t jcodec_width(const jcodec_context* context);
uint16_t jcodec_height(const jcodec_context* context);
int32_t jcodec_sample_bits(const jcodec_context* context);
int32_t jcodec_output_colour(const jcodec_context* context);
int32_t jcodec_output_components(const jcodec_context* context);
int32_t jcodec_sampling_code(const jcodec_context* context);
int32_t jcodec_density_unit(const jcodec_context* context);
int32_t jcodec_x_density(const jcodec_context* context);
int32_t jcodec_y_density(const jcodec_context* context);
int64_t jcodec_app_segment_count(const jcodec_context* context);
const jcodec_app_segment* jcodec_app_segment_at(const jcodec_context* context, int64_t index);
bool jcodec_is_progressive(const jcodec_context* context);
bool jcodec_is_lossless(const jcodec_context* context);
bool jcodec_is_multi_scan(const jcodec_context* context);
jcodec_status jcodec_set_scale(jcodec_context* context, int32_t scale);
void jcodec_set_first_component_only(jcodec_context* context, int32_t flag);
void jcodec_set_resync_lines(jcodec_context* context, int32_t count);
void jcodec_set_option_flag(jcodec_context* context, int32_t value);

// The process-wide clamp table (entry 640 is the context's origin).
extern int32_t* jcodec_clamp_table;

// Internal steps shared by the codec's files.
void* jcodec_alloc(jcodec_context* context, uint64_t bytes);
void jcodec_free(jcodec_context* context, void* block);
jcodec_status jcodec_parse_headers(jcodec_context* context);
jcodec_status jcodec_check_frame(jcodec_context* context);
jcodec_status jcodec_set_huff_table(jcodec_huff_table* table, const uint8_t* counts, const uint8_t* values,
                                    int32_t value_limit);
// Every component's quantisation table present and without zeros.
jcodec_status jcodec_setup_quant(jcodec_context* context);
// The MCU geometry: blocks per component and MCU, MCUs per row and rows.
jcodec_status jcodec_setup_mcu(jcodec_context* context, int* hmax, int* vmax);
// Per component: the inverse DCT size code, its function and its quantisers.
void jcodec_select_idct(jcodec_context* context);
// The component row buffers, filled with 128, and the averaging line.
jcodec_status jcodec_alloc_rows(jcodec_context* context);
// An input buffer of at least `capacity` bytes, emptied; the fast tables
// built when that path is on; the decoder state cleared as at a restart.
jcodec_status jcodec_start_entropy(jcodec_context* context, int64_t capacity);
jcodec_status jcodec_setup_decoder(jcodec_context* context);
int jcodec_fetch_byte(jcodec_context* context);
jcodec_status jcodec_next_scan(jcodec_context* context);
jcodec_status jcodec_decode_all_scans(jcodec_context* context);
jcodec_status jcodec_setup_lossless(jcodec_context* context);
// The end of a restart interval of a lossless frame: RSTn read, or the next
// one found and the rows of the lost intervals counted; false when damaged.
bool jcodec_lossless_restart(jcodec_context* context);
// The RSTn (or EOI) that ends a lossless restart interval: 1, or a status
// of 0 or less with any other marker kept pending.
jcodec_status jcodec_lossless_read_marker(jcodec_context* context);
// The next RSTn after a damaged interval, and the rows of the intervals lost
// since the RSTn `previous` as rows to skip.
jcodec_status jcodec_lossless_resync(jcodec_context* context, int32_t previous);
jcodec_status jcodec_read_line_lossless(jcodec_context* context, void* line);
jcodec_status jcodec_expect_restart(jcodec_context* context);
jcodec_status jcodec_resync_restart(jcodec_context* context, int32_t* new_rst);
bool jcodec_refill_input(jcodec_context* context);
jcodec_status jcodec_fast_setup(jcodec_context* context);
// A lossless frame's tables for the dispatched row decoder: the spec of
// every defined DC slot (lossless scans use no AC tables).
jcodec_status jcodec_fast_lossless_tables(jcodec_context* context);
// The primitive path's 16-bit quantisers per slot and its aligned block.
jcodec_status jcodec_fast_quant_tables(jcodec_context* context);
void jcodec_restart_entropy(jcodec_context* context);
// The primitive decoder's state cleared at a restart; 0 when it cannot be.
int jcodec_fast_restart(jcodec_context* context);
// Sizes of whole-image stores: a*b*c in 64 bits, or UINT64_MAX on overflow.
uint64_t jcodec_checked_product(uint64_t a, uint64_t b, uint64_t c);
void jcodec_release_decoder(jcodec_context* context);
jcodec_status jcodec_build_clamp_table(const jcodec_memory_ops* memory, void* user);
void jcodec_idct_1x1(const jcodec_context* context, const int16_t* coefficients, const int32_t* quantisers,
                     uint8_t* output, int32_t stride);
void jcodec_idct_8x8(const jcodec_context* context, const int16_t* coefficients, const int32_t* dequant,
                     uint8_t* output, int32_t stride);
// jcodec_idct_8x8 eight lanes at a time in 32 bits where the data allow,
// giving the same samples; for processors with AVX2.
void jcodec_idct_8x8_avx2(const jcodec_context* context, const int16_t* coefficients, const int32_t* dequant,
                          uint8_t* output, int32_t stride);
// Per coefficient, the largest magnitude jcodec_idct_8x8_avx2 takes in 32 bits
// with these dequantisers.
void jcodec_idct_limits(const int32_t* dequant, int16_t* limits);
void jcodec_idct_4x4(const jcodec_context* context, const int16_t* coefficients, const int32_t* dequant,
                     uint8_t* output, int32_t stride);
void jcodec_idct_2x2(const jcodec_context* context, const int16_t* coefficients, const int32_t* dequant,
                     uint8_t* output, int32_t stride);
void jcodec_idct_1x1_block(const jcodec_context* context, const int16_t* coefficients, const int32_t* dequant,
                           uint8_t* output, int32_t stride);
// AAN scale factors in 14 fractional bits, natural order.
extern const int32_t jcodec_aan_scales[64];
void jcodec_idct_islow(const jcodec_context* context, const int16_t* coefficients, const int32_t* quantisers,
                       uint8_t* output, int32_t stride);
extern const int32_t jcodec_zigzag_natural[80];
