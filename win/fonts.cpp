#include "win/fonts.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "support/japanese.h"
#include "win/gtk_layer.h"

const char* const stand_in_font_face = "IPAGothic";

namespace {

// The request's face as Pango names it.
std::string pango_face_name(const font_request& request)
{
    if (!request.face_name[0] || std::strcmp(request.face_name, default_font_name) == 0)
        return stand_in_font_face;
    return sjis_to_utf8(request.face_name);
}

// Windows weights (0 meaning normal) and Pango weights share one scale.
PangoWeight pango_weight(int weight)
{
    if (weight <= 0) return PANGO_WEIGHT_NORMAL;
    return static_cast<PangoWeight>(std::min(1000, std::max(100, weight)));
}

// Keeps a face name within the request's bytes without cutting a
// double-byte character.
void store_face_name(font_request* request, std::string_view sjis)
{
    std::size_t keep = 0;
    for (std::size_t i = 0; i < sjis.size();) {
        auto byte = static_cast<unsigned char>(sjis[i]);
        std::size_t step = is_sjis_lead_byte(byte) ? 2 : 1;
        if (i + step > sjis.size() || i + step > font_face_size - 1) break;
        i += step;
        keep = i;
    }
    std::memcpy(request->face_name, sjis.data(), keep);
    request->face_name[keep] = '\0';
}

gboolean monospace_only(const PangoFontFamily* family, const PangoFontFace*, gpointer)
{
    return pango_font_family_is_monospace(const_cast<PangoFontFamily*>(family));
}

struct font_measure {
    int width;  // pixels of a cell
    int height;
    double exact_height;  // ascent and descent, in Pango units
};

// Sets the face's size in pixels and measures its cell; false when no face
// can be loaded.
bool measure_font(PangoFontMap* map, PangoContext* context, PangoFontDescription* description,
                  double size, font_measure* measure)
{
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    PangoFont* font = pango_font_map_load_font(map, context, description);
    if (!font) return false;
    PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
    // A cell holds one single-byte character: the width of a digit in a
    // monospace face, which the average of a Japanese face overstates.
    int width = pango_font_metrics_get_approximate_digit_width(metrics);
    int ascent = pango_font_metrics_get_ascent(metrics);
    int descent = pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    g_object_unref(font);
    measure->width = std::max(1, PANGO_PIXELS_CEIL(width));
    measure->height = std::max(1, PANGO_PIXELS_CEIL(ascent + descent));
    measure->exact_height = std::max(1, ascent + descent);
    return true;
}

}  // namespace

void release_window_font(term_window* window)
{
    if (window->font_handle) pango_font_description_free(window->font_handle);
    window->font_handle = nullptr;
}

int create_window_font(term_window* window)
{
    release_window_font(window);
    const font_request& request = window->font_description;
    int height = std::abs(request.height);
    if (height == 0) height = 15;

    PangoFontDescription* description = pango_font_description_new();
    std::string face = pango_face_name(request);
    pango_font_description_set_family(description, face.c_str());
    pango_font_description_set_weight(description, pango_weight(request.weight));

    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    font_measure measure{};
    bool loaded = measure_font(map, context, description, height, &measure);
    // A positive height is the whole cell, as the request's format means it:
    // a face whose ascent and descent overrun it would lose its lowest row
    // (underscores) to the cell below.  A negative one is the face's size.
    if (loaded && request.height > 0 && measure.height > height) {
        double size = height * static_cast<double>(height) * PANGO_SCALE / measure.exact_height;
        loaded = measure_font(map, context, description, size, &measure);
        while (loaded && measure.height > height && size > 1.0) {
            size -= 0.25;
            loaded = measure_font(map, context, description, size, &measure);
        }
    }
    g_object_unref(context);
    if (!loaded) {
        pango_font_description_free(description);
        return 1;
    }
    if (request.width > 0 && request.height > 0) {
        window->font_cell_width = request.width;
        window->font_cell_height = request.height;
    } else {
        window->font_cell_width = measure.width;
        window->font_cell_height = measure.height;
    }
    window->font_handle = description;
    return 0;
}

void apply_window_size(term_window* window)
{
    if (!window->window_handle) return;
    set_platform_window_size(window, window->outer_width, window->outer_height);
    invalidate_window(window);
}

void choose_window_font(term_window* window)
{
    GtkWindow* parent = window->window_handle ? GTK_WINDOW(window->window_handle) : nullptr;
    GtkWidget* dialog = gtk_font_chooser_dialog_new(sjis_to_utf8(window->title).c_str(), parent);
    GtkFontChooser* chooser = GTK_FONT_CHOOSER(dialog);
    gtk_font_chooser_set_filter_func(chooser, monospace_only, nullptr, nullptr);
    if (window->font_handle) gtk_font_chooser_set_font_desc(chooser, window->font_handle);
    bool chosen = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    PangoFontDescription* picked = chosen ? gtk_font_chooser_get_font_desc(chooser) : nullptr;
    gtk_widget_destroy(dialog);
    if (!picked) return;

    font_request& request = window->font_description;
    const char* family = pango_font_description_get_family(picked);
    if (family && std::strcmp(family, stand_in_font_face) == 0)
        store_face_name(&request, default_font_name);
    else if (family)
        store_face_name(&request, utf8_to_sjis(family));
    double size = pango_font_description_get_size(picked) / static_cast<double>(PANGO_SCALE);
    // Sizes in points are taken at the usual 96 pixels an inch.
    if (!pango_font_description_get_size_is_absolute(picked)) size = size * 96.0 / 72.0;
    request.height = std::max(1, static_cast<int>(std::lround(size)));
    request.width = 0;
    request.weight = pango_font_description_get_weight(picked);
    pango_font_description_free(picked);

    if (create_window_font(window) != 0) return;
    window->bizarre = true;
    window->tile_width = window->font_cell_width;
    window->tile_height = window->font_cell_height;
    compute_window_size(window);
    apply_window_size(window);
}
