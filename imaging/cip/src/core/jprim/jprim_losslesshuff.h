// The fast lossless Huffman decoder: a byte-lookahead form (codes of up to 8
// bits in one look-up, longer ones in two) and a direct form (one 16-bit
// look-up per value, 256 KB per table). Called directly, not dispatched.
#pragma once

#include "core/jprim/jprim.h"

// One Huffman table as typed pointers. Seven pointers and two reserved words make 72 bytes, which
// the assert after it checks, so this layout holds only where pointers are 8 bytes. The tables lie
// in the decoder's own block, so copying or moving that block leaves these pointers aimed at the
// old place.
struct jprim_lossless_huff_slot {
  // The direct form's 256 KB per table equals two int16_t arrays of 65,536 entries: 65,536 * 2 * 2
  // bytes.
  int16_t* total_length;      // first level
  int16_t* category;          // first level
  int16_t* remaining_length;  // second level (byte-lookahead form)
  int16_t* category2;         // second level (byte-lookahead form)
  int16_t* difference;        // first level (byte-lookahead form)
  int32_t* code_lengths;
  int32_t* codes;
  void* reserved[2];
};
static_assert(sizeof(jprim_lossless_huff_slot) == 72);

// Sixteen slots of 72 bytes take 1152 bytes; the stream state after them brings the header to
// 1184. That state sits in the block and not in the caller's arguments, so one block can follow
// only one stream at a time.
struct jprim_lossless_huff_decoder {
  jprim_lossless_huff_slot slots[16];
  const uint8_t* input_position;
  int32_t bits_left;
  int32_t first_sample;
  int32_t first_samples[4];
  // The tables follow in the same block.
};
static_assert(sizeof(jprim_lossless_huff_decoder) == 1184);

// Takes the same table_count and code_counts as the matching init. Pass identical values to both,
// since the block is allocated from this answer.
int32_t jprim_lossless_huff_size(int32_t table_count, const int32_t* code_counts);
// At 256 KB a table, three tables need 768 KB plus the header, so this block is far larger than
// the byte-lookahead one.
int32_t jprim_lossless_huff_size_lut16(int32_t table_count, const int32_t* code_counts);
// Fills a block that the caller has already allocated. No named field records which form was
// built, so a block set up here belongs with the decoders without the lut16 suffix.
jprim_status jprim_lossless_huff_init(int32_t table_count, const int32_t* code_counts, const uint8_t* const* categories,
                                      const uint8_t* const* length_counts, jprim_lossless_huff_decoder* block);
// Counterpart for the lut16 decoders; size the block with jprim_lossless_huff_size_lut16.
jprim_status jprim_lossless_huff_init_lut16(int32_t table_count, const int32_t* code_counts,
                                            const uint8_t* const* categories, const uint8_t* const* length_counts,
                                            jprim_lossless_huff_decoder* block);
// Returns the address of a pointer, so the caller can move the position as well as read it.
const uint8_t** jprim_lossless_input_position(jprim_lossless_huff_decoder* block);
// JPEG pads entropy-coded data to a whole byte before a marker, so bits left over from one restart
// interval have no meaning in the next.
jprim_status jprim_lossless_reset_bits(jprim_lossless_huff_decoder* block);

// Lossless JPEG sums differences modulo 65536, so a difference of 32768 can be held in int16_t as
// -32768.
jprim_status jprim_lossless_decode_diffs_1comp(int32_t samples, int32_t table_id, jprim_lossless_huff_decoder* decoder,
                                               const uint8_t* input, int16_t* out);
jprim_status jprim_lossless_decode_diffs_3comp(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                               const uint8_t* input, int16_t* const* out);
jprim_status jprim_lossless_decode_diffs_4comp(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                               const uint8_t* input, int16_t* const* out);
// The pred1 calls take one output pointer whatever the component count, while the multi-component
// diffs calls take an array of pointers.
jprim_status jprim_lossless_decode_pred1_1comp_8bit(int32_t samples, int32_t table_id,
                                                    jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                    uint8_t* out, int32_t* restart);
// Of the pred1 calls, only this one takes a precision.
jprim_status jprim_lossless_decode_pred1_1comp_16bit(int32_t samples, int32_t table_id,
                                                     jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                     uint16_t* out, int32_t* restart, int32_t precision);
jprim_status jprim_lossless_decode_pred1_3comp_8bit(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                    const uint8_t* input, uint8_t* out, int32_t* restart);
jprim_status jprim_lossless_decode_pred1_3comp_16bit(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                     const uint8_t* input, uint16_t* out, int32_t* restart);
jprim_status jprim_lossless_decode_pred1_4comp_8bit(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                    const uint8_t* input, uint8_t* out, int32_t* restart);
jprim_status jprim_lossless_decode_pred1_4comp_16bit(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                     const uint8_t* input, uint16_t* out, int32_t* restart);
jprim_status jprim_lossless_decode_diffs_1comp_lut16(int32_t samples, int32_t table_id,
                                                     jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                     int16_t* out);
// Unlike the byte-lookahead call for three components, this one takes a table_id.
jprim_status jprim_lossless_decode_diffs_3comp_lut16(int32_t samples, int32_t table_id,
                                                     jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                     int16_t* const* out);
jprim_status jprim_lossless_decode_diffs_4comp_lut16(int32_t samples, int32_t table_id,
                                                     jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                     int16_t* const* out);
jprim_status jprim_lossless_decode_pred1_1comp_16bit_lut16(int32_t samples, int32_t table_id,
                                                           jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                           uint16_t* out, int32_t* restart);
jprim_status jprim_lossless_decode_pred1_3comp_16bit_lut16(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                           const uint8_t* input, uint16_t* out, int32_t* restart);
jprim_status jprim_lossless_decode_pred1_4comp_16bit_lut16(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                           const uint8_t* input, uint16_t* out, int32_t* restart);
