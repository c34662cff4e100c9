// The processor-dispatched JPEG primitives: one generic tier and three vector
// tiers behind a table of row entries. Plain functions over caller memory;
// nothing here allocates, and the only process-wide state is the tier.
#pragma once

#include <atomic>
#include <cstdint>

using jprim_status = int32_t;

// ---------------------------------------------------------------------------
// Processor classification and dispatch
// ---------------------------------------------------------------------------

// EAX, EBX, ECX, EDX of one processor identification query.
struct jprim_cpuid_regs {
  uint32_t eax, ebx, ecx, edx;
};
static_assert(sizeof(jprim_cpuid_regs) == 16);

// Every processor query of the primitive set goes through this one function,
// so that a recorded processor can stand in for the host.
using jprim_cpuid_source = void (*)(jprim_cpuid_regs* record, uint32_t leaf, uint32_t subleaf);
// Installs a query source (null: the host processor); returns the previous one.
jprim_cpuid_source jprim_set_cpuid_source(jprim_cpuid_source source);
void jprim_cpuid(jprim_cpuid_regs* record, uint32_t leaf, uint32_t subleaf);

extern std::atomic<int32_t> jprim_cpu_tier;
inline int32_t jprim_current_tier() { return jprim_cpu_tier.load(std::memory_order_relaxed); }

int32_t jprim_detect_cpu_type();
jprim_status jprim_select_cpu_tier();
jprim_status jprim_set_cpu_tier(int32_t code);

using jprim_entry = void (*)();
inline constexpr int jprim_row_count = 30;
extern const jprim_entry jprim_dispatch_table[jprim_row_count][4];

// ---------------------------------------------------------------------------
// Huffman decoding (rows 10-16)
// ---------------------------------------------------------------------------

struct jprim_huff_decode_spec {
  uint16_t values[256];
  uint32_t lookahead[256];
  uint16_t smallest_code[18];
  uint16_t largest_code[18];
  uint16_t first_index[18];
};
static_assert(sizeof(jprim_huff_decode_spec) == 1644);

struct jprim_huff_decode_state {
  uint64_t accumulator;
  int32_t bit_count;
  int32_t reserved;
  int32_t coefficient_count;
  int32_t pad;
};
static_assert(sizeof(jprim_huff_decode_state) == 24);

extern const int32_t jprim_zigzag_order[72];

jprim_status jprim_huff_decode_spec_size(int32_t* size);
jprim_status jprim_huff_decode_spec_init(const uint8_t* counts, const uint8_t* values, jprim_huff_decode_spec* spec);
jprim_status jprim_huff_decode_state_size(int32_t* size);
jprim_status jprim_huff_decode_state_init(jprim_huff_decode_state* state);
jprim_status jprim_huff_decode_block(const uint8_t* input, int32_t length, int32_t* position, int16_t* block,
                                     int16_t* dc_predictor, int32_t* marker, const jprim_huff_decode_spec* dc_spec,
                                     const jprim_huff_decode_spec* ac_spec, jprim_huff_decode_state* state);
jprim_status jprim_huff_decode_value(const uint8_t* input, int32_t length, int32_t* position, int16_t* value,
                                     int32_t* marker, const jprim_huff_decode_spec* spec,
                                     jprim_huff_decode_state* state);
jprim_status jprim_huff_decode_lossless_row(const uint8_t* input, int32_t length, int32_t* position, int16_t* const* rows,
                                            int32_t samples, int32_t components, int32_t* marker,
                                            const jprim_huff_decode_spec* const* specs,
                                            jprim_huff_decode_state* state);

// Blocks one after another with the bit buffer kept between them (the codec's
// sequential decoding on the vector tiers). Entries give, for the next
// jprim_huff_fast_bits bits, the code's length and symbol, and when the extra
// bits fit as well, the coefficient itself: bits 0-4 the bits used, bit 5 set
// for a decoded coefficient, bits 8-15 the symbol, bits 16-31 the coefficient.
inline constexpr int32_t jprim_huff_fast_bits = 9;
struct jprim_huff_fast_table {
  int32_t entries[1 << jprim_huff_fast_bits];
};
static_assert(sizeof(jprim_huff_fast_table) == 2048);

// The data of one scan between two markers. Bits are left-aligned; `next` is
// the first byte not in `bits`. With jprim_huff_run_margin bytes or more
// before `limit` (more than a block of 64 codes of 31 bits with every byte
// stuffed and the reading ahead take) no read is checked; with fewer, each is.
struct jprim_huff_cursor {
  const uint8_t* next;
  const uint8_t* limit;
  uint64_t bits;
  int32_t count;
  int32_t pad;
};
static_assert(sizeof(jprim_huff_cursor) == 32);
inline constexpr int32_t jprim_huff_run_margin = 1024;

void jprim_huff_fast_table_init(const jprim_huff_decode_spec* spec, jprim_huff_fast_table* table);
// Takes over the bits a decoding state holds and the data from input.
void jprim_huff_cursor_start(jprim_huff_cursor* cursor, const uint8_t* input, int32_t length,
                             const jprim_huff_decode_state* state);
// Gives back whole bytes beyond 32 held bits and stores the rest in state, as
// the block decoder leaves it; *position is the first unread byte of input.
void jprim_huff_cursor_finish(const jprim_huff_cursor* cursor, const uint8_t* input, int32_t* position,
                              jprim_huff_decode_state* state);
// One block in zigzag-to-natural order. False, with cursor and predictor as
// they were, at a marker, a pattern that is no code or a run past the block:
// the block decoder then does the block over. *count as coefficient_count.
bool jprim_huff_decode_block_run(jprim_huff_cursor* cursor, int16_t* block, int16_t* dc_predictor,
                                 const jprim_huff_decode_spec* dc, const jprim_huff_fast_table* dc_fast,
                                 const jprim_huff_decode_spec* ac, const jprim_huff_fast_table* ac_fast,
                                 int32_t* count);

// ---------------------------------------------------------------------------
// Huffman encoding and statistics (rows 0-9)
// ---------------------------------------------------------------------------

// Per symbol: low 16 bits the code, high 16 bits its length (0: no code).
struct jprim_huff_encode_spec {
  uint32_t entries[256];
};
static_assert(sizeof(jprim_huff_encode_spec) == 1024);

struct jprim_huff_encode_state {
  uint64_t accumulator;  // pending bits from bit 23 downward
  int32_t bit_count;
  int32_t reserved0;
  int32_t reserved1;
  uint8_t reserved_area[1024];
};
static_assert(sizeof(jprim_huff_encode_state) == 1048);

jprim_status jprim_huff_build_lengths(const int32_t* counts, uint8_t* length_counts, uint8_t* values);
jprim_status jprim_huff_encode_spec_size(int32_t* size);
jprim_status jprim_huff_encode_spec_init(const uint8_t* counts, const uint8_t* values, jprim_huff_encode_spec* spec);
jprim_status jprim_huff_encode_state_size(int32_t* size);
jprim_status jprim_huff_encode_state_init(jprim_huff_encode_state* state);
jprim_status jprim_huff_encode_block(const int16_t* block, uint8_t* output, int32_t length, int32_t* position,
                                     int16_t* dc_predictor, const jprim_huff_encode_spec* dc_spec,
                                     const jprim_huff_encode_spec* ac_spec, jprim_huff_encode_state* state,
                                     int32_t flush);
jprim_status jprim_huff_block_statistics(const int16_t* block, int32_t* dc_counts, int32_t* ac_counts,
                                         int16_t* dc_predictor);
jprim_status jprim_huff_encode_value(const int16_t* value, uint8_t* output, int32_t length, int32_t* position,
                                     const jprim_huff_encode_spec* spec, jprim_huff_encode_state* state,
                                     int32_t flush);
jprim_status jprim_huff_encode_lossless_row(const int16_t* const* rows, int32_t samples, int32_t components,
                                            uint8_t* output, int32_t length, int32_t* position,
                                            const jprim_huff_encode_spec* const* specs,
                                            jprim_huff_encode_state* state, int32_t flush);
jprim_status jprim_huff_value_statistics(const int16_t* value, int32_t* counts);

// ---------------------------------------------------------------------------
// MCU colour conversion and channel split (rows 18-23)
// ---------------------------------------------------------------------------

struct jprim_mcu_planes {
  int16_t* plane[3];  // Y (channel 0), Cb (1), Cr (2)
};
static_assert(sizeof(jprim_mcu_planes) == 24);

jprim_status jprim_rgb_to_ycbcr_mcu_444(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes);
jprim_status jprim_rgb_to_ycbcr_mcu_422(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes);
jprim_status jprim_rgb_to_ycbcr_mcu_420(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes);
jprim_status jprim_split_mcu_444(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes);
jprim_status jprim_split_mcu_422(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes);
jprim_status jprim_split_mcu_420(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes);

// ---------------------------------------------------------------------------
// Quantisation and 8x8 transforms (rows 17, 24, 25)
// ---------------------------------------------------------------------------

extern const int32_t jprim_natural_from_zigzag[64];

jprim_status jprim_quant_table_init_forward(const uint8_t* quantisers, uint16_t* table);
jprim_status jprim_fdct_quant_8x8(int16_t* block, const uint16_t* reciprocals);
jprim_status jprim_dequant_idct_8x8(const int16_t* coefficients, int16_t* out, const int16_t* quantisers);

// Kernels behind rows 17, 24 and 25.
jprim_status jprim_dequant_8x8(const int16_t* coefficients, const int16_t* quantisers, int16_t* output, int32_t count);
void jprim_dequant_8x8_wrap(const int16_t* coefficients, int16_t* output, const int16_t* quantisers);
jprim_status jprim_idct_8x8_scalar(int16_t* block);
void jprim_idct_8x8_vector(const int16_t* source, int16_t* destination);
// Row 25's vector form and the level-shifted store in one pass: the samples of
// one block go straight to eight output rows. count is the number of
// coefficients in zigzag order that may be nonzero (1: the first alone).
void jprim_dequant_idct_store_8x8_vector(const int16_t* coefficients, const int16_t* quantisers, int32_t count,
                                          uint8_t* output, int32_t stride);
jprim_status jprim_fdct_8x8_scalar(int16_t* block);
void jprim_fdct_8x8_vector(const int16_t* source, int16_t* destination);
jprim_status jprim_quant_8x8(const uint16_t* reciprocals, const int16_t* coefficients, int16_t* output, int32_t count,
                             int32_t shift);
void jprim_quant_8x8_vector(const uint16_t* reciprocals, const int16_t* coefficients, int16_t* output, int32_t count,
                            int32_t shift);
jprim_status jprim_widen_u8_roi(const uint8_t* source, int32_t source_step, int16_t* destination,
                                int32_t destination_step, int32_t width, int32_t height);
void jprim_widen_u8_s16_fast(const uint8_t* source, int16_t* destination, int32_t count, int32_t streaming);
jprim_status jprim_zigzag_to_natural(const int16_t* source, uint16_t* destination);
jprim_status jprim_reciprocal_table(uint16_t numerator, uint16_t* table, int32_t count);
jprim_status jprim_recip_u16(const uint16_t* divisors, int32_t c, uint16_t* destination, int32_t count);
jprim_status jprim_recip_u16_fast(const uint16_t* divisors, int32_t c, uint16_t* destination, int32_t count);
int32_t jprim_recip_u16_float(const uint16_t* divisors, int32_t c, uint16_t* destination, int32_t count);

// ---------------------------------------------------------------------------
// Lossless prediction (rows 26-29)
// ---------------------------------------------------------------------------

jprim_status jprim_lossless_diff_first_row(const int16_t* samples, int16_t* differences, int32_t count, int32_t precision,
                                           int32_t point_transform);
jprim_status jprim_lossless_diff_row(const int16_t* samples, const int16_t* above, int16_t* differences, int32_t count,
                                     int32_t predictor);
jprim_status jprim_lossless_reconstruct_first_row(const int16_t* differences, int16_t* samples, int32_t count,
                                                  int32_t precision, int32_t point_transform);
jprim_status jprim_lossless_reconstruct_row(const int16_t* differences, const int16_t* above, int16_t* samples,
                                            int32_t count, int32_t predictor);

void jprim_lossless_diff_first_row_fast(const int16_t* s, int16_t* d, int32_t count, int32_t precision,
                                        int32_t point_transform);
void jprim_lossless_diff_row_pred1_fast(const int16_t* s, const int16_t* above, int16_t* d, int32_t count);
void jprim_lossless_reconstruct_first_row_fast(const int16_t* d, int16_t* r, int32_t count, int32_t precision,
                                               int32_t point_transform);
void jprim_lossless_reconstruct_row_pred1_fast(const int16_t* d, const int16_t* above, int16_t* r, int32_t count);

// ---------------------------------------------------------------------------
// Fills and clears
// ---------------------------------------------------------------------------

jprim_status jprim_clear_bytes(void* buffer, int32_t length);
jprim_status jprim_clear_u16_t0(uint16_t* array, int32_t count);
jprim_status jprim_clear_u16(uint16_t* array, int32_t count);
void* jprim_zero_bytes(void* buffer, int64_t length);
void* jprim_fill_u16(const void* value, void* destination, int64_t count);
void* jprim_fill_u32(const void* value, void* destination, int64_t count);
void* jprim_fill_u64(const void* value, void* destination, int64_t count);
void* jprim_fill_u128(const void* value, void* destination, int64_t count);
void* jprim_fill_u32_entry(uint32_t value, void* destination, int64_t count);
// Size in bytes of the largest cache that identification leaf 2 reports, or 0.
uint64_t jprim_fill_cache_size();

// ---------------------------------------------------------------------------
// Processor identification and floating-point environment
// ---------------------------------------------------------------------------

struct jprim_cpu_info {
  uint32_t family, stepping, model, type, feature_edx, leaf2_eax, leaf2_edx, mmx, reserved, sse, sse2, htt, sse3,
      em64t, ssse3, cores, sse41, sse42, ext_family, ext_model;
};
static_assert(sizeof(jprim_cpu_info) == 80);

int32_t jprim_has_cpuid();
int32_t jprim_is_genuine_intel();
uint32_t jprim_cpuid_max_leaf();
int32_t jprim_has_tsc();
int32_t jprim_has_mmx();
int32_t jprim_has_sse();
int32_t jprim_has_sse2();
int32_t jprim_has_sse3();
int32_t jprim_has_ssse3();
int32_t jprim_has_sse41();
int32_t jprim_has_sse42();
// AVX2 present and its registers saved by the system.
int32_t jprim_has_avx2();
int32_t jprim_has_htt();
int32_t jprim_has_em64t();
uint32_t jprim_cores_per_package();
uint32_t jprim_cpu_info_fill(jprim_cpu_info* record);
uint64_t jprim_read_tsc();
int32_t jprim_has_daz();
uint32_t jprim_cache_lookup(const uint32_t* table);

uint32_t jprim_mxcsr_get();
void jprim_mxcsr_set(uint32_t value);
uint32_t jprim_mxcsr_reset();
uint32_t jprim_mxcsr_update(uint32_t value, uint32_t mask);
uint32_t jprim_mxcsr_set_rounding(uint32_t value);
uint32_t jprim_x87_cw_get();
void jprim_x87_cw_set(uint32_t value);
uint32_t jprim_x87_cw_update(uint32_t value, uint32_t mask);
uint32_t jprim_x87_cw_set_bits(uint32_t value, uint32_t mask);
uint32_t jprim_x87_sw_get();
uint32_t jprim_x87_sw_get_clear();
uint32_t jprim_fp_control(uint32_t value, uint32_t mask);
uint32_t jprim_fp_status();
uint32_t jprim_fp_status_clear();
int32_t jprim_is_nan(double value);
int32_t jprim_is_finite(double value);
