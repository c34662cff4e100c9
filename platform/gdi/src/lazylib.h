// cairo, pixman and fontconfig opened at their first call, not when the
// engine loads: a program whose windows never draw a path, scale a picture or
// list a font (a setup tool run by its script, most command-line tools) does
// not map them and the X11 libraries cairo brings (14 of a setup tool's 34).
// Included by the files that call them, after those libraries' headers: each
// call below goes through the address looked up once for its call site.
#pragma once
#include "platform/lazylib.h"

namespace pel::gdi {

// These are the runtime names with their binary interface version, so a machine without the
// development packages has them. lazy_symbol passes its library argument to dlopen, and a name
// without a slash is looked up along the loader's search path.
inline constexpr char kCairoLibrary[] = "libcairo.so.2";
inline constexpr char kPixmanLibrary[] = "libpixman-1.so.0";
inline constexpr char kFontconfigLibrary[] = "libfontconfig.so.1";

}  // namespace pel::gdi

#ifdef CAIRO_H
#define cairo_close_path(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_close_path)(__VA_ARGS__)
#define cairo_copy_path_flat(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_copy_path_flat)(__VA_ARGS__)
#define cairo_create(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_create)(__VA_ARGS__)
#define cairo_curve_to(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_curve_to)(__VA_ARGS__)
// The macro acts only where the name is followed by a parenthesis. Passing cairo_destroy as a
// deleter or taking its address bypasses it and leaves a direct reference to the library.
#define cairo_destroy(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_destroy)(__VA_ARGS__)
// The preprocessor does not expand a macro again inside its own expansion, so the inner name stays
// the real function: cairo_fill(cr) becomes PEL_LAZY(pel::gdi::kCairoLibrary, cairo_fill)(cr). The
// library constant is fully qualified so that the line also works in code outside pel::gdi.
#define cairo_fill(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_fill)(__VA_ARGS__)
#define cairo_image_surface_create(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_image_surface_create)(__VA_ARGS__)
#define cairo_image_surface_get_data(...) \
  PEL_LAZY(pel::gdi::kCairoLibrary, cairo_image_surface_get_data)(__VA_ARGS__)
#define cairo_image_surface_get_stride(...) \
  PEL_LAZY(pel::gdi::kCairoLibrary, cairo_image_surface_get_stride)(__VA_ARGS__)
#define cairo_line_to(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_line_to)(__VA_ARGS__)
#define cairo_move_to(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_move_to)(__VA_ARGS__)
#define cairo_new_path(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_new_path)(__VA_ARGS__)
#define cairo_path_destroy(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_path_destroy)(__VA_ARGS__)
#define cairo_set_antialias(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_set_antialias)(__VA_ARGS__)
#define cairo_set_dash(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_set_dash)(__VA_ARGS__)
#define cairo_set_fill_rule(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_set_fill_rule)(__VA_ARGS__)
#define cairo_set_line_cap(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_set_line_cap)(__VA_ARGS__)
#define cairo_set_line_join(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_set_line_join)(__VA_ARGS__)
#define cairo_set_line_width(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_set_line_width)(__VA_ARGS__)
#define cairo_set_miter_limit(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_set_miter_limit)(__VA_ARGS__)
#define cairo_stroke(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_stroke)(__VA_ARGS__)
#define cairo_surface_destroy(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_surface_destroy)(__VA_ARGS__)
#define cairo_surface_flush(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_surface_flush)(__VA_ARGS__)
// Cairo reports a failed surface creation through a surface in an error state, not through null,
// so a null test can't stand in for this call.
#define cairo_surface_status(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_surface_status)(__VA_ARGS__)
#define cairo_translate(...) PEL_LAZY(pel::gdi::kCairoLibrary, cairo_translate)(__VA_ARGS__)
#endif

#ifdef PIXMAN_H__
// Cairo itself depends on pixman, so where both are used the loader hands out the copy already
// mapped instead of a second one.
#define pixman_image_composite32(...) PEL_LAZY(pel::gdi::kPixmanLibrary, pixman_image_composite32)(__VA_ARGS__)
#define pixman_image_create_bits(...) PEL_LAZY(pel::gdi::kPixmanLibrary, pixman_image_create_bits)(__VA_ARGS__)
#define pixman_image_set_filter(...) PEL_LAZY(pel::gdi::kPixmanLibrary, pixman_image_set_filter)(__VA_ARGS__)
#define pixman_image_set_repeat(...) PEL_LAZY(pel::gdi::kPixmanLibrary, pixman_image_set_repeat)(__VA_ARGS__)
#define pixman_image_set_transform(...) \
  PEL_LAZY(pel::gdi::kPixmanLibrary, pixman_image_set_transform)(__VA_ARGS__)
#define pixman_image_unref(...) PEL_LAZY(pel::gdi::kPixmanLibrary, pixman_image_unref)(__VA_ARGS__)
// This only fills in a structure of the caller's, but it is an exported function and not a header
// macro, so it needs a line like the others.
#define pixman_transform_init_identity(...) \
  PEL_LAZY(pel::gdi::kPixmanLibrary, pixman_transform_init_identity)(__VA_ARGS__)
#endif

#ifdef _FONTCONFIG_H_
#define FcConfigSubstitute(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcConfigSubstitute)(__VA_ARGS__)
#define FcDefaultSubstitute(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcDefaultSubstitute)(__VA_ARGS__)
#define FcFontList(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcFontList)(__VA_ARGS__)
#define FcFontMatch(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcFontMatch)(__VA_ARGS__)
#define FcFontSetDestroy(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcFontSetDestroy)(__VA_ARGS__)
#define FcInit(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcInit)(__VA_ARGS__)
// The argument list has no fixed length; __VA_ARGS__ forwards it whole, with the null that ends
// it.
#define FcObjectSetBuild(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcObjectSetBuild)(__VA_ARGS__)
#define FcObjectSetDestroy(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcObjectSetDestroy)(__VA_ARGS__)
#define FcPatternAddInteger(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcPatternAddInteger)(__VA_ARGS__)
#define FcPatternAddString(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcPatternAddString)(__VA_ARGS__)
#define FcPatternCreate(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcPatternCreate)(__VA_ARGS__)
#define FcPatternDestroy(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcPatternDestroy)(__VA_ARGS__)
#define FcPatternGetInteger(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcPatternGetInteger)(__VA_ARGS__)
#define FcPatternGetString(...) PEL_LAZY(pel::gdi::kFontconfigLibrary, FcPatternGetString)(__VA_ARGS__)
#endif
