/*
 * Turns GTK signals into window messages for a procedure kept per window, and backs each window
 * with a cairo picture that drawing goes into and on_draw copies to the screen. open_display must
 * succeed first; create_platform_window then fills the window's entry in platform_windows and
 * connects the handlers, which find that entry again through platform_of. A key is offered to the
 * procedure first, then becomes a control code or passes through the one shared input method, and
 * ends up as Shift-JIS bytes. Drawing runs from begin_window_drawing to end_window_drawing, which
 * queues a GTK draw, and flags in the entry tell on_draw whether a paint message is needed or
 * copying the picture is enough.
 */
#include "win/gtk_layer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <iconv.h>

#include "support/japanese.h"
#include "win/window_procs.h"

namespace {

// Set once by open_display. The functions that need a display without being given a window test it
// first, so they do nothing or report failure when there is none.
bool display_open = false;

// What the layer keeps for each window beyond its record.
struct platform_window {
    // Null until create_platform_window fills the entry and again after destroy_platform_window;
    // send_message then answers 0.
    window_procedure procedure;
    // Borrowed: the widget tree owns it, and on_menu_bar_destroyed clears this pointer when the
    // bar goes. Null for a window made without a menu bar.
    GtkWidget* menu_bar;
    int normal_x;  // position while neither maximised nor minimised
    int normal_y;
    // False until the first configure event in the normal state; normal_x and normal_y mean
    // nothing before that.
    bool position_known;
    bool maximized;
    bool minimized;
    int area_width;  // last allocation of the cell area
    int area_height;
    // Drawn while a paint message was handled: the paint shows only its
    // own clip, so the rest is asked for once the paint is over.
    GdkRectangle drawn_while_painting;
    // Tells whether drawn_while_painting holds a rectangle; without it the first union would
    // stretch to the zeroed rectangle at 0,0.
    bool has_drawn_while_painting;
    // Asked for by drawing into the picture: the picture already holds it,
    // so a draw within it only shows the picture, without a paint message.
    GdkRectangle queued_by_drawing;
    // Raised by end_window_drawing outside a paint and lowered by the next on_draw.
    bool has_queued_by_drawing;
};

// Entries run parallel to the terminal windows by window_index. They are static, so a pointer to
// one stays valid as signal data for as long as the program runs.
platform_window platform_windows[terminal_window_count];

// Set while a paint message redraws cells into the picture being shown, so
// that the drawing does not ask for yet another paint.
bool painting_window = false;

// One context serves all windows; on_focus_in points it at the window that has the focus.
GtkIMContext* input_method = nullptr;
// Where committed text goes, since the commit signal carries no window. Set on focus and on key
// presses, and cleared when that window is destroyed.
term_window* input_method_window = nullptr;

// Null for a record that window_index does not know, so callers check the result before using it.
platform_window* platform_of(const term_window* window)
{
    int index = window_index(window);
    return index < 0 ? nullptr : &platform_windows[index];
}

// Answers 0 when the window has no entry or no procedure, which callers cannot tell from a
// procedure that returned 0.
int send_message(term_window* window, const window_message& message)
{
    platform_window* p = platform_of(window);
    if (!p || !p->procedure) return 0;
    return p->procedure(window, message);
}

// Zeroes every other field, so a procedure never reads leftovers in fields its kind of message
// does not use.
window_message make_message(window_message_kind kind)
{
    window_message message{};
    message.kind = kind;
    return message;
}

// The caller must already know that the window has an entry, as the pointer is not checked here.
// Minimised wins over maximised, because a maximised window that is iconified carries both flags.
void send_size_message(term_window* window)
{
    platform_window* p = platform_of(window);
    window_message message = make_message(window_message_kind::size);
    message.width = p->area_width;
    message.height = p->area_height;
    message.state = p->minimized   ? window_size_state::minimized
                    : p->maximized ? window_size_state::maximized
                                   : window_size_state::restored;
    send_message(window, message);
}

// Sends one character message per byte, so a two-byte character arrives as two messages, lead byte
// first: "あ" gives 0x82, then 0xA0. The cast keeps bytes above 0x7F from turning negative where
// char is signed.
void push_text_bytes(term_window* window, const std::string& bytes)
{
    for (char byte : bytes) {
        window_message message = make_message(window_message_kind::character);
        message.character = static_cast<unsigned char>(byte);
        send_message(window, message);
    }
}

// The character the system gives a key, as Shift-JIS bytes; empty for keys
// that give none.
std::string translate_key(unsigned key_value, unsigned modifiers)
{
    // Of the modifiers only Control matters here; Shift is already part of the key value GTK
    // delivers.
    bool control = (modifiers & GDK_CONTROL_MASK) != 0;
    switch (key_value) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return control ? "\n" : "\r";
    case GDK_KEY_Escape:
        return "\x1B";
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return "\t";
    case GDK_KEY_BackSpace:
        return control ? "\x7F" : "\b";
    default:
        break;
    }
    // Control with a letter keeps the low five bits, so upper and lower case agree: 'c' is 0x63
    // and 'C' is 0x43, and both give 0x03. Any other key outside the list below gives an empty
    // string, never its plain character.
    if (control) {
        unsigned c = gdk_keyval_to_unicode(key_value);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return std::string(1, static_cast<char>(c & 0x1F));
        switch (c) {
        case '[':
            return "\x1B";
        case '\\':
            return "\x1C";
        case ']':
            return "\x1D";
        case '^':
            return "\x1E";
        case '_':
            return "\x1F";
        default:
            return "";
        }
    }
    gunichar c = gdk_keyval_to_unicode(key_value);
    // Zero means the key has no character, as with arrows and function keys. The empty result
    // makes on_key_press leave the event to GTK.
    if (c == 0) return "";
    // g_unichar_to_utf8 writes at most six bytes and no terminator, so eight leave room for the
    // zero added below.
    char utf8[8];
    int length = g_unichar_to_utf8(c, utf8);
    utf8[length] = 0;
    return utf8_to_sjis(utf8);
}

// Tries the takers of a key in a fixed order: the procedure, the menu mnemonics, the control
// codes, the input method and last plain translation. TRUE stops GTK from handling the key
// further; FALSE passes it on.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data)
{
    term_window* window = static_cast<term_window*>(data);
    window_message message = make_message(window_message_kind::key_down);
    message.key_value = event->keyval;
    message.modifiers = event->state;
    if (send_message(window, message)) return TRUE;

    // Alt with a letter opens the menu of that mnemonic, as on Windows.
    bool control = (event->state & GDK_CONTROL_MASK) != 0;
    // FALSE here lets GTK look for the mnemonic. With Control held as well, the key goes on to the
    // control codes instead.
    if ((event->state & GDK_MOD1_MASK) && !control) return FALSE;
    // Comes before the input method, so that a control code reaches the window even while text is
    // being composed. A Control key without a code falls through to the input method.
    if (control) {
        std::string code = translate_key(event->keyval, event->state);
        if (!code.empty()) {
            push_text_bytes(window, code);
            return TRUE;
        }
    }
    // Must be set before the filter call, because the input method can commit text from inside it
    // and the commit handler reads this variable.
    input_method_window = window;
    // TRUE means the input method took the key; any text it makes of it arrives through
    // on_input_method_commit, so translating the key here too would enter it twice.
    if (input_method && gtk_im_context_filter_keypress(input_method, event)) return TRUE;
    std::string text = translate_key(event->keyval, event->state);
    if (text.empty()) return FALSE;
    push_text_bytes(window, text);
    return TRUE;
}

// Releases go to the input method as well, since some methods follow a key from press to release.
gboolean on_key_release(GtkWidget*, GdkEventKey* event, gpointer)
{
    if (input_method && gtk_im_context_filter_keypress(input_method, event)) return TRUE;
    return FALSE;
}

// GTK hands over UTF-8, and one commit can hold a whole phrase; it is converted first and then
// sent byte by byte. Before any window has had the focus or a key, the text goes to the first
// window.
void on_input_method_commit(GtkIMContext*, const gchar* text, gpointer)
{
    term_window* window = input_method_window ? input_method_window : &term_windows[0];
    push_text_bytes(window, utf8_to_sjis(text));
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    send_message(static_cast<term_window*>(data), make_message(window_message_kind::close));
    // The procedures decide; the platform never destroys a window by itself.
    return TRUE;
}

// Records the position only in the normal state, so the place a maximised window takes does not
// overwrite the one to return to. FALSE lets GTK go on with its own handling of the event.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data)
{
    term_window* window = static_cast<term_window*>(data);
    platform_window* p = platform_of(window);
    if (p && !p->maximized && !p->minimized) {
        gtk_window_get_position(GTK_WINDOW(widget), &p->normal_x, &p->normal_y);
        p->position_known = true;
    }
    return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    term_window* window = static_cast<term_window*>(data);
    platform_window* p = platform_of(window);
    if (!p) return FALSE;
    bool was_minimized = p->minimized;
    p->maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    p->minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    // Only a change of the minimised state is reported from here. Maximising alone sends nothing,
    // as the new allocation makes on_size_allocate send the size along with the state stored
    // above.
    if (was_minimized != p->minimized) send_size_message(window);
    return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data)
{
    term_window* window = static_cast<term_window*>(data);
    input_method_window = window;
    if (input_method) {
        // The client window is set before focus_in, so the input method already knows which window
        // it serves when it becomes active.
        gtk_im_context_set_client_window(input_method,
                                         gtk_widget_get_window(window->window_handle));
        gtk_im_context_focus_in(input_method);
    }
    platform_window* p = platform_of(window);
    // No activate message goes to a window that still counts as minimised.
    if (p && !p->minimized) send_message(window, make_message(window_message_kind::activate));
    return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer)
{
    if (input_method) gtk_im_context_focus_out(input_method);
    return FALSE;
}

// The picture grows with the cell area and keeps what it shows.
void fit_surface(term_window* window, int width, int height)
{
    cairo_surface_t* old = window->surface;
    int old_width = old ? cairo_image_surface_get_width(old) : 0;
    int old_height = old ? cairo_image_surface_get_height(old) : 0;
    // The picture never shrinks; it takes the larger of the old and new size in each direction. A
    // 640x400 picture asked to fit 800x300 becomes 800x400, so cells outside a smaller window are
    // still there when it grows again.
    if (old && old_width >= width && old_height >= height) return;
    int new_width = width > old_width ? width : old_width;
    int new_height = height > old_height ? height : old_height;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, new_width, new_height);
    cairo_t* cr = cairo_create(surface);
    // A newly grown part is black until something is drawn there; the old picture is then copied
    // to the top left corner.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (old) {
        cairo_set_source_surface(cr, old, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(old);
    }
    // Releases the context's hold on the old picture as well, which was its source. From here the
    // record owns the new one, and destroy_platform_window frees it.
    cairo_destroy(cr);
    window->surface = surface;
}

// Fits the picture before sending the size message, so a procedure that redraws in answer finds a
// picture large enough.
void on_size_allocate(GtkWidget*, GdkRectangle* allocation, gpointer data)
{
    term_window* window = static_cast<term_window*>(data);
    platform_window* p = platform_of(window);
    if (!p) return;
    fit_surface(window, allocation->width, allocation->height);
    // GTK may allocate the same size again; the procedure hears only of real changes.
    if (p->area_width == allocation->width && p->area_height == allocation->height) return;
    p->area_width = allocation->width;
    p->area_height = allocation->height;
    // While minimised the size is only stored. on_window_state sends it when the window comes
    // back.
    if (!p->minimized) send_size_message(window);
}

// Brings the picture up to date where needed, then copies it to the screen. A paint message is
// left out when the area to show lies wholly within what end_window_drawing queued.
gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    term_window* window = static_cast<term_window*>(data);
    GdkRectangle clip;
    platform_window* own = platform_of(window);
    bool only_own_drawing = false;
    if (own && own->has_queued_by_drawing) {
        // Lowered before the test, so each queued rectangle can spare only one draw its paint
        // message.
        own->has_queued_by_drawing = false;
        GdkRectangle both;
        if (gdk_cairo_get_clip_rectangle(cr, &clip)) {
            gdk_rectangle_union(&clip, &own->queued_by_drawing, &both);
            // The union equals the queued rectangle only if the clip lies inside it. With 0,0
            // 80x16 queued, a clip of 0,0 40x16 only copies the picture, while a clip of 0,0 80x32
            // makes the union taller and leads to a paint message.
            only_own_drawing = gdk_rectangle_equal(&both, &own->queued_by_drawing);
        }
    }
    if (!only_own_drawing && gdk_cairo_get_clip_rectangle(cr, &clip)) {
        window_message message = make_message(window_message_kind::paint);
        // The message carries edges, not a size: a clip at 10,20 of 30x40 gives right 40 and
        // bottom 60, both just past the last pixel.
        message.left = clip.x;
        message.top = clip.y;
        message.right = clip.x + clip.width;
        message.bottom = clip.y + clip.height;
        // Held just for the call: end_window_drawing then records what is drawn instead of
        // queueing it, or each paint would set off the next.
        painting_window = true;
        send_message(window, message);
        painting_window = false;
        // Looked up afresh, since the procedure has run in between.
        platform_window* p = platform_of(window);
        if (p && p->has_drawn_while_painting) {
            p->has_drawn_while_painting = false;
            GdkRectangle drawn = p->drawn_while_painting;
            GdkRectangle outside_clip;
            gdk_rectangle_union(&drawn, &clip, &outside_clip);
            // If the union is larger than the clip, something was drawn outside it and this draw
            // cannot show it, so the drawn rectangle is queued. Drawing that stayed within the
            // clip queues nothing, which ends the chain of paints.
            if (!gdk_rectangle_equal(&outside_clip, &clip))
                gtk_widget_queue_draw_area(widget, drawn.x, drawn.y, drawn.width, drawn.height);
        }
    }
    // Black shows wherever the picture does not reach, or everywhere if there is none yet.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (window->surface) {
        cairo_set_source_surface(cr, window->surface, 0, 0);
        cairo_paint(cr);
    }
    return TRUE;
}

// A click gives the cell area the focus back, for instance after the menu bar had it.
gboolean on_button_press(GtkWidget* widget, GdkEventButton*, gpointer)
{
    gtk_widget_grab_focus(widget);
    return FALSE;
}

// Runs while the window is being torn down; afterwards menu_bar_height gives 0 instead of using a
// dead widget.
void on_menu_bar_destroyed(GtkWidget*, gpointer data)
{
    platform_window* p = static_cast<platform_window*>(data);
    p->menu_bar = nullptr;
}

// Converts with iconv, one character at a time past anything that does not
// convert, which becomes "?".
std::string convert_text(const char* to, const char* from, const char* text, std::size_t length,
                         bool source_is_sjis)
{
    std::string out;
    iconv_t cd = iconv_open(to, from);
    // Without a converter for the pair the bytes are returned unchanged, so the text is not lost.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out.assign(text, length);
        return out;
    }
    char* in = const_cast<char*>(text);
    std::size_t in_left = length;
    char buffer[256];
    while (in_left > 0) {
        char* out_pointer = buffer;
        std::size_t out_left = sizeof buffer;
        std::size_t result = iconv(cd, &in, &in_left, &out_pointer, &out_left);
        out.append(buffer, static_cast<std::size_t>(out_pointer - buffer));
        if (result != static_cast<std::size_t>(-1)) continue;
        // The 256-byte buffer was full; its contents have been appended, so the next round carries
        // on with an empty one.
        if (errno == E2BIG) continue;
        // A bad or cut-off character: skip it whole.
        std::size_t skip = 1;
        // A lead byte takes its second byte with it, so that byte is not read as a character of
        // its own. A lead byte at the very end is skipped alone.
        if (source_is_sjis) {
            unsigned char c = static_cast<unsigned char>(*in);
            if (is_sjis_lead_byte(c) && in_left >= 2) skip = 2;
        } else {
            unsigned char c = static_cast<unsigned char>(*in);
            // Skips the continuation bytes (10xxxxxx) of a multi-byte start. E3 81 followed by 'A'
            // skips two bytes and gives one "?", and 'A' still converts. A stray continuation byte
            // is skipped by itself.
            while (skip < in_left && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80 &&
                   c >= 0xC0)
                ++skip;
        }
        in += skip;
        in_left -= skip;
        out.push_back('?');
        // Puts the converter back in its initial state, so the bad input does not affect what
        // follows.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

}  // namespace

// CP932 is the Windows form of Shift-JIS and has characters the plain standard lacks, such as the
// circled digits. The text needs no terminator, as the length alone bounds it.
std::string sjis_to_utf8(const char* text, std::size_t length)
{
    if (!text) return "";
    return convert_text("UTF-8", "CP932", text, length, true);
}

std::string sjis_to_utf8(const char* text)
{
    if (!text) return "";
    return sjis_to_utf8(text, std::strlen(text));
}

std::string utf8_to_sjis(const char* text)
{
    if (!text) return "";
    return convert_text("CP932", "UTF-8", text, std::strlen(text), false);
}

bool open_display(int* argc, char*** argv)
{
    if (display_open) return true;
    // gtk_init_check reports a missing display, where gtk_init would end the program. After a
    // failure the function may be called again, and after a success it returns early, so the input
    // method is made only once.
    display_open = gtk_init_check(argc, argv);
    if (!display_open) return false;
    // F10 and every other key belong to the game; the menus open with the
    // mouse or their Alt mnemonics.
    GtkSettings* settings = gtk_settings_get_default();
    if (settings) g_object_set(settings, "gtk-menu-bar-accel", "", nullptr);
    input_method = gtk_im_multicontext_new();
    g_signal_connect(input_method, "commit", G_CALLBACK(on_input_method_commit), nullptr);
    return true;
}

// The menu bar decides the kind of window: with one it gets main_window_proc, without one
// sub_window_proc. Returns -1 for an unknown record or before open_display.
int create_platform_window(term_window* window, GtkWidget* menu_bar)
{
    platform_window* p = platform_of(window);
    if (!p || !display_open) return -1;
    *p = platform_window{};
    p->procedure = menu_bar ? main_window_proc : sub_window_proc;
    p->menu_bar = menu_bar;

    GtkWidget* top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    window->window_handle = top;
    // Sent once the procedure and the handle are in place but before the title, styles, position
    // and size are read, so what the procedure changes in the record here still counts below.
    send_message(window, make_message(window_message_kind::create));

    gtk_window_set_title(GTK_WINDOW(top), sjis_to_utf8(window->title).c_str());
    gtk_window_set_resizable(GTK_WINDOW(top),
                             (window->window_style & window_style_sizing_frame) != 0);
    if (window->window_ex_style & window_ex_style_tool) {
        gtk_window_set_type_hint(GTK_WINDOW(top), GDK_WINDOW_TYPE_HINT_UTILITY);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(top), TRUE);
    }
    gtk_window_move(GTK_WINDOW(top), window->position_x, window->position_y);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(top), box);
    if (menu_bar) {
        // The bar is packed without expanding and keeps its own height, while the cell area below
        // is packed to take all the rest.
        gtk_box_pack_start(GTK_BOX(box), menu_bar, FALSE, FALSE, 0);
        g_signal_connect(menu_bar, "destroy", G_CALLBACK(on_menu_bar_destroyed), p);
    }
    GtkWidget* area = gtk_drawing_area_new();
    window->drawing_area = area;
    // A drawing area takes no focus by default, and gtk_widget_grab_focus would have no effect on
    // it.
    gtk_widget_set_can_focus(area, TRUE);
    // Without this mask a drawing area gets no button presses, and on_button_press would not run.
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);

    g_signal_connect(top, "delete-event", G_CALLBACK(on_delete), window);
    g_signal_connect(top, "configure-event", G_CALLBACK(on_configure), window);
    g_signal_connect(top, "window-state-event", G_CALLBACK(on_window_state), window);
    g_signal_connect(top, "focus-in-event", G_CALLBACK(on_focus_in), window);
    g_signal_connect(top, "focus-out-event", G_CALLBACK(on_focus_out), window);
    g_signal_connect(top, "key-press-event", G_CALLBACK(on_key_press), window);
    g_signal_connect(top, "key-release-event", G_CALLBACK(on_key_release), window);
    g_signal_connect(area, "size-allocate", G_CALLBACK(on_size_allocate), window);
    g_signal_connect(area, "draw", G_CALLBACK(on_draw), window);
    g_signal_connect(area, "button-press-event", G_CALLBACK(on_button_press), window);

    // Shows the contents only. The top-level window stays hidden until show_platform_window or
    // activate_platform_window.
    gtk_widget_show_all(box);
    gtk_window_set_default_size(GTK_WINDOW(top), window->outer_width, window->outer_height);
    gtk_window_resize(GTK_WINDOW(top), window->outer_width, window->outer_height);
    if (window->window_style & window_style_maximized) gtk_window_maximize(GTK_WINDOW(top));
    // Creates the GdkWindow while the window is still hidden, so functions that ask for it get one
    // before the first show.
    gtk_widget_realize(top);
    gtk_widget_grab_focus(area);
    return 0;
}

// Each step checks its pointer, so calling this again, or for a window that was never made, does
// no harm.
void destroy_platform_window(term_window* window)
{
    platform_window* p = platform_of(window);
    if (window->window_handle) {
        // The input method lets go of the window before its GdkWindow is destroyed.
        if (input_method_window == window) {
            input_method_window = nullptr;
            if (input_method) gtk_im_context_set_client_window(input_method, nullptr);
        }
        // Destroys the box, menu bar and cell area along with the window, so none of them is freed
        // separately.
        gtk_widget_destroy(window->window_handle);
        window->window_handle = nullptr;
        window->drawing_area = nullptr;
    }
    if (window->surface) {
        cairo_surface_destroy(window->surface);
        window->surface = nullptr;
    }
    // Comes last, because destroying the widgets runs handlers that still use the entry.
    if (p) *p = platform_window{};
}

void show_platform_window(term_window* window)
{
    if (!window->window_handle) return;
    gtk_widget_show(window->window_handle);
}

void hide_platform_window(term_window* window)
{
    if (!window->window_handle) return;
    gtk_widget_hide(window->window_handle);
}

void raise_platform_window(term_window* window)
{
    if (!window->window_handle) return;
    GdkWindow* gdk = gtk_widget_get_window(window->window_handle);
    if (gdk) gdk_window_raise(gdk);
}

// gtk_window_present also shows a hidden window and restores a minimised one. Focus then goes to
// the cell area, not to the menu bar.
void activate_platform_window(term_window* window)
{
    if (!window->window_handle) return;
    gtk_window_present(GTK_WINDOW(window->window_handle));
    if (window->drawing_area) gtk_widget_grab_focus(window->drawing_area);
}

void place_platform_window_behind(term_window* window, term_window* above)
{
    if (!window->window_handle || !above->window_handle) return;
    GdkWindow* gdk = gtk_widget_get_window(window->window_handle);
    GdkWindow* sibling = gtk_widget_get_window(above->window_handle);
    // A hidden window already has a GdkWindow from its creation, so visibility is tested
    // separately. FALSE asks for the place below the sibling.
    if (gdk && sibling && gtk_widget_get_visible(window->window_handle))
        gdk_window_restack(gdk, sibling, FALSE);
}

void set_platform_window_size(term_window* window, int outer_width, int outer_height)
{
    if (!window->window_handle) return;
    // GTK accepts only sizes above zero, so smaller values become 1.
    if (outer_width < 1) outer_width = 1;
    if (outer_height < 1) outer_height = 1;
    gtk_window_resize(GTK_WINDOW(window->window_handle), outer_width, outer_height);
}

void set_platform_minimum_size(term_window* window, int width, int height)
{
    if (!window->drawing_area) return;
    // The request is put on the cell area, so GTK adds the menu bar's height to the window's
    // minimum by itself.
    gtk_widget_set_size_request(window->drawing_area, width, height);
}

// The results are written only on success; on false the caller's variables keep their values.
bool get_display_area(int* width, int* height)
{
    if (!display_open) return false;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return false;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // Some displays name no primary monitor, notably under Wayland; the first one stands in.
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return false;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    // An empty work area falls back to the monitor's full size, panels included.
    if (area.width <= 0 || area.height <= 0) gdk_monitor_get_geometry(monitor, &area);
    if (area.width <= 0 || area.height <= 0) return false;
    *width = area.width;
    *height = area.height;
    return true;
}

int menu_bar_height(const term_window* window)
{
    const platform_window* p = platform_of(window);
    if (!p || !p->menu_bar) return 0;
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_height(p->menu_bar, &minimum, &natural);
    // The natural height is what the box gives the bar when there is room, and it can be asked for
    // before the window has been laid out.
    return natural;
}

bool get_platform_window_position(const term_window* window, int* x, int* y)
{
    if (!window->window_handle) return false;
    gtk_window_get_position(GTK_WINDOW(window->window_handle), x, y);
    return true;
}

bool get_platform_normal_position(const term_window* window, int* x, int* y)
{
    const platform_window* p = platform_of(window);
    // Until a normal position has been recorded, the current one is the best answer.
    if (!p || !p->position_known) return get_platform_window_position(window, x, y);
    *x = p->normal_x;
    *y = p->normal_y;
    return true;
}

bool platform_window_is_maximized(const term_window* window)
{
    const platform_window* p = platform_of(window);
    return p && p->maximized;
}

bool platform_window_is_minimized(const term_window* window)
{
    const platform_window* p = platform_of(window);
    return p && p->minimized;
}

// May return null, so callers check before drawing. A context that is returned must go to
// end_window_drawing, which frees it.
cairo_t* begin_window_drawing(term_window* window)
{
    if (!window || !window->surface) return nullptr;
    // Nobody sees a hidden sub-window, and showing it draws it again from its
    // terminal.
    if (window != &term_windows[main_window_index] && window->window_handle && !window->visible)
        return nullptr;
    return cairo_create(window->surface);
}

// Frees the context before any early return, so it is released even if there is nothing to show.
// An empty rectangle queues nothing.
void end_window_drawing(term_window* window, cairo_t* context, int x, int y, int width, int height)
{
    if (context) cairo_destroy(context);
    if (!window || !window->drawing_area) return;
    if (width <= 0 || height <= 0) return;
    // During a paint the rectangle is only remembered; on_draw decides afterwards whether any of
    // it lies outside the clip.
    if (painting_window) {
        platform_window* p = platform_of(window);
        if (!p) return;
        GdkRectangle drawn{x, y, width, height};
        if (p->has_drawn_while_painting)
            gdk_rectangle_union(&p->drawn_while_painting, &drawn, &p->drawn_while_painting);
        else
            p->drawn_while_painting = drawn;
        p->has_drawn_while_painting = true;
        return;
    }
    if (platform_window* p = platform_of(window)) {
        GdkRectangle drawn{x, y, width, height};
        // Several drawings before the next draw are merged into one bounding rectangle: 0,0 16x16
        // and 32,0 16x16 become 0,0 48x16.
        if (p->has_queued_by_drawing)
            gdk_rectangle_union(&p->queued_by_drawing, &drawn, &p->queued_by_drawing);
        else
            p->queued_by_drawing = drawn;
        p->has_queued_by_drawing = true;
    }
    gtk_widget_queue_draw_area(window->drawing_area, x, y, width, height);
}

void invalidate_window(term_window* window)
{
    // Leaves queued_by_drawing alone on purpose of the test in on_draw: a clip covering the whole
    // area reaches past a smaller drawn rectangle, so a paint message is sent.
    if (window && window->drawing_area) gtk_widget_queue_draw(window->drawing_area);
}

void present_window_drawing()
{
    if (!display_open) return;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    for (term_window& window : term_windows) {
        // A window that is not on the screen has nothing to present.
        if (!window.window_handle || !gtk_widget_get_mapped(window.window_handle)) continue;
        GdkWindow* gdk = gtk_widget_get_window(window.window_handle);
        // Runs on_draw at once for the queued areas instead of waiting for the main loop; the
        // flush below then sends the result to the display.
        if (gdk) gdk_window_process_updates(gdk, TRUE);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    gdk_display_flush(gdk_display_get_default());
}

void process_one_message(int wait)
{
    if (!display_open) return;
    // With wait at 0 this returns at once when nothing is pending.
    gtk_main_iteration_do(wait ? TRUE : FALSE);
}

// Handlers run inside this loop, so windows may change or be destroyed before it returns.
void drain_messages()
{
    if (!display_open) return;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void show_message_box(const char* title, const char* text, message_icon icon)
{
    std::string utf8_title = sjis_to_utf8(title);
    std::string utf8_text = sjis_to_utf8(text);
    // Written before the display check, so the message still gets out when no window can be shown.
    std::fprintf(stderr, "%s: %s\n", utf8_title.c_str(), utf8_text.c_str());
    std::fflush(stderr);
    if (!display_open) return;
    GtkWindow* owner = nullptr;
    // A hidden main window is not used as the owner; the box then stands alone and is not modal.
    if (term_windows[0].window_handle && gtk_widget_get_visible(term_windows[0].window_handle))
        owner = GTK_WINDOW(term_windows[0].window_handle);
    GtkMessageType type = icon == message_icon::warning ? GTK_MESSAGE_WARNING
                          : icon == message_icon::error ? GTK_MESSAGE_ERROR
                                                        : GTK_MESSAGE_INFO;
    // The text goes through "%s", because the function takes a format string and a percent sign in
    // the text would be read as a directive.
    GtkWidget* dialog = gtk_message_dialog_new(owner, owner ? GTK_DIALOG_MODAL : GtkDialogFlags(0),
                                               type, GTK_BUTTONS_OK, "%s", utf8_text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), utf8_title.c_str());
    // Runs a main loop of its own until the box is answered, so signals for the other windows are
    // still handled meanwhile.
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

void ring_system_bell()
{
    if (!display_open) return;
    gdk_display_beep(gdk_display_get_default());
}

namespace {

// The chooser picks its own size as it shows, which can be larger than a
// small screen and leave its buttons beyond the edge.
void fit_dialog_to_display(GtkWidget* dialog)
{
    int area_width = 0, area_height = 0;
    if (!get_display_area(&area_width, &area_height)) return;
    // The chooser's size is known only once it is shown, so it is shown before being measured.
    gtk_widget_show(dialog);
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
    if (width <= area_width * 9 / 10 && height <= area_height * 9 / 10) return;
    // Each side is limited to nine tenths of the area. On 1024x600 the limits are 921 and 540, so
    // a 1000x500 dialog becomes 921x500 and moves to 51,50, the middle.
    if (width > area_width * 9 / 10) width = area_width * 9 / 10;
    if (height > area_height * 9 / 10) height = area_height * 9 / 10;
    gtk_window_resize(GTK_WINDOW(dialog), width, height);
    gtk_window_move(GTK_WINDOW(dialog), (area_width - width) / 2, (area_height - height) / 2);
}

}  // namespace

// chosen is written only when the result is true; cancelling or closing the dialog leaves it as it
// was.
bool choose_file_to_open(const std::string& start_dir, std::string* chosen)
{
    if (!display_open) return false;
    GtkWindow* owner =
        term_windows[0].window_handle ? GTK_WINDOW(term_windows[0].window_handle) : nullptr;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        sjis_to_utf8("開く").c_str(), owner, GTK_FILE_CHOOSER_ACTION_OPEN,
        sjis_to_utf8("キャンセル(_C)").c_str(), GTK_RESPONSE_CANCEL,
        sjis_to_utf8("開く(_O)").c_str(), GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "Save Files (*.)");
    gtk_file_filter_add_pattern(filter, "*");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start_dir.c_str());
    fit_dialog_to_display(dialog);
    bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    if (accepted) {
        char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        // A chosen item without a local path gives null and counts as not accepted.
        accepted = name != nullptr;
        if (name) {
            chosen->assign(name);
            g_free(name);
        }
    }
    gtk_widget_destroy(dialog);
    return accepted;
}

bool open_with_desktop_viewer(const std::string& path)
{
    if (!display_open) return false;
    // Needs an absolute path; a relative one gives null here and so false.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri) return false;
    // The viewer gets the file as one argument; no shell ever sees the name.
    GError* error = nullptr;
    bool opened = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    // The reason for a failure is dropped, but the error belongs to the caller and has to be
    // freed.
    if (error) g_error_free(error);
    g_free(uri);
    return opened;
}
