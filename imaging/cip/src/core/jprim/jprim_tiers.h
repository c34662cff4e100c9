// The tier bodies behind the row entries; only the dispatch table and the
// kernels' own files see them.
#pragma once

#include "core/jprim/jprim.h"

// The size queries take no Tier, so the size a caller is given cannot depend on which tier later
// fills the structure. It comes back through size because the return value is the status.
jprim_status jprim_huff_decode_spec_size_all(int32_t* size);
jprim_status jprim_huff_decode_state_size_all(int32_t* size);
// Only declared here, so the source file with the body must instantiate it explicitly for each
// Tier that other files name; a missing instantiation shows up at link time. The same holds for
// the other templates below.
template <int Tier>
jprim_status jprim_huff_decode_spec_init_tier(const uint8_t* counts, const uint8_t* values,
                                              jprim_huff_decode_spec* spec);
// Unlike its encoding counterpart this has no Tier parameter despite the suffix, so its address is
// taken without template arguments.
jprim_status jprim_huff_decode_state_init_tier(jprim_huff_decode_state* state);
// JPEG codes a block's DC coefficient as a difference from the previous block of the same
// component, so each component needs its own dc_predictor: with 50 held there, a decoded
// difference of -3 gives 47. The specs are const and can serve several components.
template <int Tier>
jprim_status jprim_huff_decode_block_tier(const uint8_t* input, int32_t length, int32_t* position, int16_t* block,
                                          int16_t* dc_predictor, int32_t* marker, const jprim_huff_decode_spec* dc,
                                          const jprim_huff_decode_spec* ac, jprim_huff_decode_state* state);
jprim_status jprim_huff_decode_value_tier(const uint8_t* input, int32_t length, int32_t* position, int16_t* value,
                                          int32_t* marker, const jprim_huff_decode_spec* spec,
                                          jprim_huff_decode_state* state);
template <int Tier>
jprim_status jprim_huff_decode_lossless_row_tier(const uint8_t* input, int32_t length, int32_t* position,
                                                 int16_t* const* rows, int32_t samples, int32_t components,
                                                 int32_t* marker, const jprim_huff_decode_spec* const* specs,
                                                 jprim_huff_decode_state* state);

jprim_status jprim_quant_table_init_forward_t0(const uint8_t* quantisers, uint16_t* table);
jprim_status jprim_quant_table_init_forward_t1(const uint8_t* quantisers, uint16_t* table);
jprim_status jprim_quant_table_init_forward_t2(const uint8_t* quantisers, uint16_t* table);
jprim_status jprim_quant_table_init_forward_t3(const uint8_t* quantisers, uint16_t* table);

// The first row has no row above, so it takes p and pt instead: lossless JPEG starts the
// prediction at 2^(p - pt - 1), then uses the left neighbour. With p 8 and pt 0, samples 130, 129
// give differences 2, -1.
jprim_status jprim_lossless_diff_first_row_t0(const int16_t* s, int16_t* d, int32_t count, int32_t p, int32_t pt);
jprim_status jprim_lossless_diff_first_row_fast_entry(const int16_t* s, int16_t* d, int32_t count, int32_t p,
                                                      int32_t pt);
jprim_status jprim_lossless_diff_row_t0(const int16_t* s, const int16_t* above, int16_t* d, int32_t count,
                                        int32_t predictor);
jprim_status jprim_lossless_diff_row_fast_entry(const int16_t* s, const int16_t* above, int16_t* d, int32_t count,
                                                int32_t predictor);
// Inverse of the first-row difference: with p 8 and pt 0, differences 2, -1 rebuild 130, 129. Each
// sample needs the one before it, so a wrong difference carries on along the row.
jprim_status jprim_lossless_reconstruct_first_row_t0(const int16_t* d, int16_t* r, int32_t count, int32_t p,
                                                     int32_t pt);
jprim_status jprim_lossless_reconstruct_first_row_fast_entry(const int16_t* d, int16_t* r, int32_t count, int32_t p,
                                                             int32_t pt);
// Here above is the row already reconstructed, not its differences, so rows have to be rebuilt
// from top to bottom.
jprim_status jprim_lossless_reconstruct_row_t0(const int16_t* d, const int16_t* above, int16_t* r, int32_t count,
                                               int32_t predictor);
jprim_status jprim_lossless_reconstruct_row_fast_entry(const int16_t* d, const int16_t* above, int16_t* r,
                                                       int32_t count, int32_t predictor);

// Encoding side.
// Number of significant bits of |v| (0 for 0).
int32_t jprim_huff_category(int32_t v);
// Turns symbol counts into the length counts and values that the encode spec init takes, so a
// two-pass encoder runs statistics, this, spec init, then the coding calls.
template <int Tier>
jprim_status jprim_huff_build_lengths_tier(const int32_t* counts, uint8_t* length_counts, uint8_t* values);
jprim_status jprim_huff_encode_spec_size_all(int32_t* size);
jprim_status jprim_huff_encode_state_size_all(int32_t* size);
template <int Tier>
jprim_status jprim_huff_encode_spec_init_tier(const uint8_t* counts, const uint8_t* values,
                                              jprim_huff_encode_spec* spec);
template <int Tier>
jprim_status jprim_huff_encode_state_init_tier(jprim_huff_encode_state* state);
// Huffman codes do not end on byte boundaries, so state has to carry unfinished bits from one call
// to the next; one state therefore serves one output stream at a time.
template <int Tier>
jprim_status jprim_huff_encode_block_tier(const int16_t* block, uint8_t* output, int32_t length, int32_t* position,
                                          int16_t* dc_predictor, const jprim_huff_encode_spec* dc_spec,
                                          const jprim_huff_encode_spec* ac_spec, jprim_huff_encode_state* state,
                                          int32_t flush);
// The counting pass has to see the blocks in the same order and with the same starting predictors
// as the encoding pass, or the counts describe different DC symbols.
template <int Tier>
jprim_status jprim_huff_block_statistics_tier(const int16_t* block, int32_t* dc_counts, int32_t* ac_counts,
                                              int16_t* dc_predictor);
template <int Tier>
jprim_status jprim_huff_encode_value_tier(const int16_t* value, uint8_t* output, int32_t length, int32_t* position,
                                          const jprim_huff_encode_spec* spec, jprim_huff_encode_state* state,
                                          int32_t flush);
template <int Tier>
jprim_status jprim_huff_encode_lossless_row_tier(const int16_t* const* rows, int32_t samples, int32_t components,
                                                 uint8_t* output, int32_t length, int32_t* position,
                                                 const jprim_huff_encode_spec* const* specs,
                                                 jprim_huff_encode_state* state, int32_t flush);
jprim_status jprim_huff_value_statistics_all(const int16_t* value, int32_t* counts);

// MCU bodies: tier 0 scalar, tiers 1-3 one SSE2 body each row.
using jprim_mcu_fn = jprim_status (*)(const uint8_t*, int32_t, const jprim_mcu_planes*);
// One MCU covers 8x8 source pixels for 444, 16x8 for 422 and 16x16 for 420. These bodies share the
// signature of jprim_mcu_fn, so one table type can hold them.
jprim_status jprim_rgb_to_ycbcr_mcu_444_t0(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_rgb_to_ycbcr_mcu_422_t0(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_rgb_to_ycbcr_mcu_420_t0(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_rgb_to_ycbcr_mcu_444_vec(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_rgb_to_ycbcr_mcu_422_vec(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_rgb_to_ycbcr_mcu_420_vec(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_split_mcu_444_t0(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_split_mcu_422_t0(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_split_mcu_420_t0(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_split_mcu_444_vec(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_split_mcu_422_vec(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
jprim_status jprim_split_mcu_420_vec(const uint8_t* s, int32_t stride, const jprim_mcu_planes* p);
