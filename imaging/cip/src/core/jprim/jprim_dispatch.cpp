// The dispatch table and the row entries: each entry reads the tier at the
// moment of the call and jumps to that tier's body with its arguments as given.
#include "core/jprim/jprim_tiers.h"

namespace {

// Erases a function's signature so that bodies with different parameters can share one table. The
// cast also removes type checking: a body placed in the wrong row still compiles, so the row
// number alone ties a body to its wrapper.
template <typename F>
constexpr jprim_entry E(F f) {
  return reinterpret_cast<jprim_entry>(f);
}

// Turns a table entry back into a callable pointer. F must be the body's real signature, because a
// call through another function type is undefined. The wrappers pass decltype of their own
// address, so a wrapper and the four bodies of its row have to change together.
template <typename F>
inline F body(int row) {
  // The tier picks the column and must lie in 0 to 3, since nothing here checks it. Row 6 at tier
  // 3, for instance, yields jprim_huff_block_statistics_tier<2>.
  return reinterpret_cast<F>(jprim_dispatch_table[row][jprim_current_tier()]);
}

// Works in place: the transform overwrites block, then the quantiser reads block and writes its
// results back there, so the input values are gone afterwards. A null pointer returns -8 before
// anything is written.
jprim_status fdct_quant_t0(int16_t* block, const uint16_t* reciprocals) {
  if (!block || !reciprocals) return -8;
  jprim_fdct_8x8_scalar(block);
  jprim_quant_8x8(reciprocals, block, block, 64, 15);
  return 0;
}

jprim_status fdct_quant_vector(int16_t* block, const uint16_t* reciprocals) {
  if (!block || !reciprocals) return -8;
  // The vector transform takes a source and a destination. Passing block twice keeps the in-place
  // contract of fdct_quant_t0, so callers see the same use of memory at each tier.
  jprim_fdct_8x8_vector(block, block);
  jprim_quant_8x8_vector(reciprocals, block, block, 64, 15);
  return 0;
}

// The dequantised values go to out and the inverse transform then runs on out alone, so
// coefficients stays intact as long as the caller passes two separate buffers.
jprim_status dequant_idct_t0(const int16_t* coefficients, int16_t* out, const int16_t* quantisers) {
  if (!coefficients || !out || !quantisers) return -8;
  jprim_dequant_8x8(coefficients, quantisers, out, 64);
  jprim_idct_8x8_scalar(out);
  return 0;
}

jprim_status dequant_idct_vector(const int16_t* coefficients, int16_t* out, const int16_t* quantisers) {
  if (!coefficients || !out || !quantisers) return -8;
  // Mind the argument order: out comes before quantisers here, while jprim_dequant_8x8 takes
  // quantisers second and needs a fourth argument.
  jprim_dequant_8x8_wrap(coefficients, out, quantisers);
  jprim_idct_8x8_vector(out, out);
  return 0;
}

}  // namespace

// Needs a function template over the tier number. The column index equals the template argument,
// so tier 2 reaches f<2>.
#define JPRIM_TIERS(f) \
  { E(&f<0>), E(&f<1>), E(&f<2>), E(&f<3>) }
// For rows with one body at all tiers. The four columns must still be filled, because body()
// indexes by tier whatever the row, and an omitted entry would be a null pointer to call.
#define JPRIM_ALL(f) \
  { E(&f), E(&f), E(&f), E(&f) }

// Rows are found by position, and the wrappers below hold the row numbers as literals. Inserting a
// row in the middle shifts the later ones, and their wrappers would then call the wrong body with
// no compile error. Where tiers share a version the entry is repeated: row 16 uses <0> for tiers 0
// and 1, then <2> and <3>.
const jprim_entry jprim_dispatch_table[jprim_row_count][4] = {
    /* 0 */ JPRIM_TIERS(jprim_huff_build_lengths_tier),
    /* 1 */ JPRIM_ALL(jprim_huff_encode_spec_size_all),
    /* 2 */ JPRIM_TIERS(jprim_huff_encode_spec_init_tier),
    /* 3 */ JPRIM_ALL(jprim_huff_encode_state_size_all),
    /* 4 */ JPRIM_TIERS(jprim_huff_encode_state_init_tier),
    /* 5 */ JPRIM_TIERS(jprim_huff_encode_block_tier),
    /* 6 */ {E(&jprim_huff_block_statistics_tier<0>), E(&jprim_huff_block_statistics_tier<0>),
             E(&jprim_huff_block_statistics_tier<2>), E(&jprim_huff_block_statistics_tier<2>)},
    /* 7 */ JPRIM_TIERS(jprim_huff_encode_value_tier),
    /* 8 */ JPRIM_TIERS(jprim_huff_encode_lossless_row_tier),
    /* 9 */ JPRIM_ALL(jprim_huff_value_statistics_all),
    /* 10 */ {E(&jprim_huff_decode_spec_size_all), E(&jprim_huff_decode_spec_size_all),
              E(&jprim_huff_decode_spec_size_all), E(&jprim_huff_decode_spec_size_all)},
    /* 11 */ {E(&jprim_huff_decode_spec_init_tier<0>), E(&jprim_huff_decode_spec_init_tier<1>),
              E(&jprim_huff_decode_spec_init_tier<2>), E(&jprim_huff_decode_spec_init_tier<3>)},
    /* 12 */ {E(&jprim_huff_decode_state_size_all), E(&jprim_huff_decode_state_size_all),
              E(&jprim_huff_decode_state_size_all), E(&jprim_huff_decode_state_size_all)},
    /* 13 */ {E(&jprim_huff_decode_state_init_tier), E(&jprim_huff_decode_state_init_tier),
              E(&jprim_huff_decode_state_init_tier), E(&jprim_huff_decode_state_init_tier)},
    /* 14 */ {E(&jprim_huff_decode_block_tier<0>), E(&jprim_huff_decode_block_tier<1>),
              E(&jprim_huff_decode_block_tier<2>), E(&jprim_huff_decode_block_tier<3>)},
    /* 15 */ {E(&jprim_huff_decode_value_tier), E(&jprim_huff_decode_value_tier),
              E(&jprim_huff_decode_value_tier), E(&jprim_huff_decode_value_tier)},
    /* 16 */ {E(&jprim_huff_decode_lossless_row_tier<0>), E(&jprim_huff_decode_lossless_row_tier<0>),
              E(&jprim_huff_decode_lossless_row_tier<2>), E(&jprim_huff_decode_lossless_row_tier<3>)},
    /* 17 */ {E(&jprim_quant_table_init_forward_t0), E(&jprim_quant_table_init_forward_t1),
              E(&jprim_quant_table_init_forward_t2), E(&jprim_quant_table_init_forward_t3)},
    /* 18 */ {E(&jprim_rgb_to_ycbcr_mcu_444_t0), E(&jprim_rgb_to_ycbcr_mcu_444_vec),
              E(&jprim_rgb_to_ycbcr_mcu_444_vec), E(&jprim_rgb_to_ycbcr_mcu_444_vec)},
    /* 19 */ {E(&jprim_rgb_to_ycbcr_mcu_422_t0), E(&jprim_rgb_to_ycbcr_mcu_422_vec),
              E(&jprim_rgb_to_ycbcr_mcu_422_vec), E(&jprim_rgb_to_ycbcr_mcu_422_vec)},
    /* 20 */ {E(&jprim_rgb_to_ycbcr_mcu_420_t0), E(&jprim_rgb_to_ycbcr_mcu_420_vec),
              E(&jprim_rgb_to_ycbcr_mcu_420_vec), E(&jprim_rgb_to_ycbcr_mcu_420_vec)},
    /* 21 */ {E(&jprim_split_mcu_444_t0), E(&jprim_split_mcu_444_vec), E(&jprim_split_mcu_444_vec),
              E(&jprim_split_mcu_444_vec)},
    /* 22 */ {E(&jprim_split_mcu_422_t0), E(&jprim_split_mcu_422_vec), E(&jprim_split_mcu_422_vec),
              E(&jprim_split_mcu_422_vec)},
    /* 23 */ {E(&jprim_split_mcu_420_t0), E(&jprim_split_mcu_420_vec), E(&jprim_split_mcu_420_vec),
              E(&jprim_split_mcu_420_vec)},
    /* 24 */ {E(&fdct_quant_t0), E(&fdct_quant_vector), E(&fdct_quant_vector), E(&fdct_quant_vector)},
    /* 25 */ {E(&dequant_idct_t0), E(&dequant_idct_vector), E(&dequant_idct_vector), E(&dequant_idct_vector)},
    /* 26 */ {E(&jprim_lossless_diff_first_row_t0), E(&jprim_lossless_diff_first_row_fast_entry),
              E(&jprim_lossless_diff_first_row_fast_entry), E(&jprim_lossless_diff_first_row_fast_entry)},
    /* 27 */ {E(&jprim_lossless_diff_row_t0), E(&jprim_lossless_diff_row_fast_entry),
              E(&jprim_lossless_diff_row_fast_entry), E(&jprim_lossless_diff_row_fast_entry)},
    /* 28 */ {E(&jprim_lossless_reconstruct_first_row_t0), E(&jprim_lossless_reconstruct_first_row_fast_entry),
              E(&jprim_lossless_reconstruct_first_row_fast_entry),
              E(&jprim_lossless_reconstruct_first_row_fast_entry)},
    /* 29 */ {E(&jprim_lossless_reconstruct_row_t0), E(&jprim_lossless_reconstruct_row_fast_entry),
              E(&jprim_lossless_reconstruct_row_fast_entry), E(&jprim_lossless_reconstruct_row_fast_entry)},
};

#undef JPRIM_TIERS
#undef JPRIM_ALL

// The size query has one body for all tiers while the init in row 11 has four, so the size
// reported here has to be enough for whichever of them builds the spec.
jprim_status jprim_huff_decode_spec_size(int32_t* size) { return body<decltype(&jprim_huff_decode_spec_size)>(10)(size); }

// The tier used here is not handed on, and the decoders read it afresh. If it changes between the
// calls, a spec built by one tier's body reaches another tier's decoder, so the bodies must agree
// on the layout.
jprim_status jprim_huff_decode_spec_init(const uint8_t* counts, const uint8_t* values, jprim_huff_decode_spec* spec) {
  return body<decltype(&jprim_huff_decode_spec_init)>(11)(counts, values, spec);
}

jprim_status jprim_huff_decode_state_size(int32_t* size) { return body<decltype(&jprim_huff_decode_state_size)>(12)(size); }

jprim_status jprim_huff_decode_state_init(jprim_huff_decode_state* state) {
  return body<decltype(&jprim_huff_decode_state_init)>(13)(state);
}

// Holds nothing between calls: whatever must carry over from block to block travels through
// position, dc_predictor, marker and state, which the caller owns. The two specs have the same
// type, so swapping dc_spec and ac_spec would compile.
jprim_status jprim_huff_decode_block(const uint8_t* input, int32_t length, int32_t* position, int16_t* block,
                                     int16_t* dc_predictor, int32_t* marker, const jprim_huff_decode_spec* dc_spec,
                                     const jprim_huff_decode_spec* ac_spec, jprim_huff_decode_state* state) {
  return body<decltype(&jprim_huff_decode_block)>(14)(input, length, position, block, dc_predictor, marker, dc_spec,
                                                      ac_spec, state);
}

// Row 15 has a single body, so decoding one value does not vary with the tier, unlike block
// decoding in row 14.
jprim_status jprim_huff_decode_value(const uint8_t* input, int32_t length, int32_t* position, int16_t* value,
                                     int32_t* marker, const jprim_huff_decode_spec* spec,
                                     jprim_huff_decode_state* state) {
  return body<decltype(&jprim_huff_decode_value)>(15)(input, length, position, value, marker, spec, state);
}

// Tiers 0 and 1 share a body here, so moving between those two changes nothing for this call.
jprim_status jprim_huff_decode_lossless_row(const uint8_t* input, int32_t length, int32_t* position, int16_t* const* rows,
                                            int32_t samples, int32_t components, int32_t* marker,
                                            const jprim_huff_decode_spec* const* specs,
                                            jprim_huff_decode_state* state) {
  return body<decltype(&jprim_huff_decode_lossless_row)>(16)(input, length, position, rows, samples, components,
                                                             marker, specs, state);
}

jprim_status jprim_quant_table_init_forward(const uint8_t* quantisers, uint16_t* table) {
  return body<decltype(&jprim_quant_table_init_forward)>(17)(quantisers, table);
}

// Reaches the two local bodies above: fdct_quant_t0 at tier 0 and fdct_quant_vector at tiers 1 to
// 3. Both replace the contents of block and return -8 on null.
jprim_status jprim_fdct_quant_8x8(int16_t* block, const uint16_t* reciprocals) {
  return body<decltype(&jprim_fdct_quant_8x8)>(24)(block, reciprocals);
}

// The public order is coefficients, out, quantisers, and the local bodies keep it; they rearrange
// the arguments themselves for the routines they call.
jprim_status jprim_dequant_idct_8x8(const int16_t* coefficients, int16_t* out, const int16_t* quantisers) {
  return body<decltype(&jprim_dequant_idct_8x8)>(25)(coefficients, out, quantisers);
}

// The first row has no row above it, hence no above or predictor argument; it takes precision and
// point_transform instead. Later rows go through jprim_lossless_diff_row.
jprim_status jprim_lossless_diff_first_row(const int16_t* samples, int16_t* differences, int32_t count, int32_t precision,
                                           int32_t point_transform) {
  return body<decltype(&jprim_lossless_diff_first_row)>(26)(samples, differences, count, precision, point_transform);
}

// samples and above have the same type, so a swapped pair compiles and gives wrong differences for
// a predictor that treats them unequally.
jprim_status jprim_lossless_diff_row(const int16_t* samples, const int16_t* above, int16_t* differences, int32_t count,
                                     int32_t predictor) {
  return body<decltype(&jprim_lossless_diff_row)>(27)(samples, above, differences, count, predictor);
}

// Counterpart of jprim_lossless_diff_first_row with input and output exchanged: differences is
// read and samples is written.
jprim_status jprim_lossless_reconstruct_first_row(const int16_t* differences, int16_t* samples, int32_t count,
                                                  int32_t precision, int32_t point_transform) {
  return body<decltype(&jprim_lossless_reconstruct_first_row)>(28)(differences, samples, count, precision,
                                                                   point_transform);
}

// above sits between the input and the output, as in jprim_lossless_diff_row. When rows are
// rebuilt in sequence, the samples written by one call serve as above for the next, so they must
// be finished first.
jprim_status jprim_lossless_reconstruct_row(const int16_t* differences, const int16_t* above, int16_t* samples,
                                            int32_t count, int32_t predictor) {
  return body<decltype(&jprim_lossless_reconstruct_row)>(29)(differences, above, samples, count, predictor);
}

// Takes 32-bit counts and writes two uint8_t arrays, the types that jprim_huff_encode_spec_init
// accepts as counts and values.
jprim_status jprim_huff_build_lengths(const int32_t* counts, uint8_t* length_counts, uint8_t* values) {
  return body<decltype(&jprim_huff_build_lengths)>(0)(counts, length_counts, values);
}

jprim_status jprim_huff_encode_spec_size(int32_t* size) { return body<decltype(&jprim_huff_encode_spec_size)>(1)(size); }

jprim_status jprim_huff_encode_spec_init(const uint8_t* counts, const uint8_t* values, jprim_huff_encode_spec* spec) {
  return body<decltype(&jprim_huff_encode_spec_init)>(2)(counts, values, spec);
}

jprim_status jprim_huff_encode_state_size(int32_t* size) { return body<decltype(&jprim_huff_encode_state_size)>(3)(size); }

// Four tier bodies serve this row, whereas the decode state in row 13 is set up by a single one.
jprim_status jprim_huff_encode_state_init(jprim_huff_encode_state* state) {
  return body<decltype(&jprim_huff_encode_state_init)>(4)(state);
}

// flush is passed through untouched, so its meaning rests with the tier body. As in decoding,
// position, dc_predictor and state belong to the caller and carry the progress between calls.
jprim_status jprim_huff_encode_block(const int16_t* block, uint8_t* output, int32_t length, int32_t* position,
                                     int16_t* dc_predictor, const jprim_huff_encode_spec* dc_spec,
                                     const jprim_huff_encode_spec* ac_spec, jprim_huff_encode_state* state,
                                     int32_t flush) {
  return body<decltype(&jprim_huff_encode_block)>(5)(block, output, length, position, dc_predictor, dc_spec, ac_spec,
                                                     state, flush);
}

// Only two versions exist: tiers 0 and 1 run <0>, tiers 2 and 3 run <2>.
jprim_status jprim_huff_block_statistics(const int16_t* block, int32_t* dc_counts, int32_t* ac_counts,
                                         int16_t* dc_predictor) {
  return body<decltype(&jprim_huff_block_statistics)>(6)(block, dc_counts, ac_counts, dc_predictor);
}

jprim_status jprim_huff_encode_value(const int16_t* value, uint8_t* output, int32_t length, int32_t* position,
                                     const jprim_huff_encode_spec* spec, jprim_huff_encode_state* state,
                                     int32_t flush) {
  return body<decltype(&jprim_huff_encode_value)>(7)(value, output, length, position, spec, state, flush);
}

// All four tiers have their own body here, while the matching decoder in row 16 has three.
jprim_status jprim_huff_encode_lossless_row(const int16_t* const* rows, int32_t samples, int32_t components,
                                            uint8_t* output, int32_t length, int32_t* position,
                                            const jprim_huff_encode_spec* const* specs,
                                            jprim_huff_encode_state* state, int32_t flush) {
  return body<decltype(&jprim_huff_encode_lossless_row)>(8)(rows, samples, components, output, length, position,
                                                            specs, state, flush);
}

jprim_status jprim_huff_value_statistics(const int16_t* value, int32_t* counts) {
  return body<decltype(&jprim_huff_value_statistics)>(9)(value, counts);
}

// The six MCU entries share one signature, so only the name and row differ. Inside the function
// decltype(&name) refers to the function being defined, which gives body() the right type without
// spelling it out.
#define JPRIM_MCU_ENTRY(name, row) \
  jprim_status name(const uint8_t* source, int32_t stride, const jprim_mcu_planes* planes) { \
    return body<decltype(&name)>(row)(source, stride, planes); \
  }
// These numbers must match the table rows. Tier 0 runs the _t0 body and tiers 1 to 3 the _vec one.
JPRIM_MCU_ENTRY(jprim_rgb_to_ycbcr_mcu_444, 18)
JPRIM_MCU_ENTRY(jprim_rgb_to_ycbcr_mcu_422, 19)
JPRIM_MCU_ENTRY(jprim_rgb_to_ycbcr_mcu_420, 20)
JPRIM_MCU_ENTRY(jprim_split_mcu_444, 21)
JPRIM_MCU_ENTRY(jprim_split_mcu_422, 22)
JPRIM_MCU_ENTRY(jprim_split_mcu_420, 23)
#undef JPRIM_MCU_ENTRY
