/*
 * Turns a table of menus into one picture test each. From a case's item the test climbs through
 * GTK's attach widgets to find the menus above it, then opens them from the bar downwards,
 * clicking the first and hovering for a submenu. Once the main window has been made to repaint,
 * the popup's area of the screen is saved in the test's home, then stored as the new reference or
 * compared with the old one.
 */
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/gtk_layer.h"
#include "win/menus.h"
#include "win/screenshots.h"

// Each menu of the menu bar opened with the mouse on the start-up screen,
// read back from the screen itself (so whatever paints over a popup shows)
// while the main window repaints beneath it, against a reference picture.

namespace fs = std::filesystem;

namespace {

// The level must be below the number of menus above the item. menu_window_visibility serves twice:
// level 0 is the Window menu, level 1 the submenu that holds the item.
struct popup_case {
    // Used in the picture's file name and the test's name, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    int identifier;  // an item of the menu, or of one of its submenus
    int level;       // 0 for the menu the bar opens, 1 for its submenu
};

const popup_case popup_cases[] = {
    {"file", menu_file_new, 0},
    {"window", menu_window_visibility, 0},
    {"window_visibility", menu_window_visibility, 1},
    {"window_font", menu_window_font, 1},
    {"options", menu_sound, 0},
    {"options_graphics", menu_graphics_none, 1},
    {"help", menu_help_contents, 0},
};

// GoogleTest finds this by the type's namespace and would otherwise print the bytes of the struct.
void PrintTo(const popup_case& c, std::ostream* out)
{
    *out << c.name;
}

// The menus from the bar's down to the one holding the item.
std::vector<GtkWidget*> menus_leading_to(GtkWidget* item)
{
    // A menu's attach widget is the item that opens it, and that item's parent is the next menu
    // up. The climb ends at the menu bar, which is not a GtkMenu. Inserting at the front puts the
    // bar's own menu at index 0.
    std::vector<GtkWidget*> menus;
    for (GtkWidget* menu = gtk_widget_get_parent(item); GTK_IS_MENU(menu);) {
        menus.insert(menus.begin(), menu);
        GtkWidget* attach = gtk_menu_get_attach_widget(GTK_MENU(menu));
        if (!attach) break;
        menu = gtk_widget_get_parent(attach);
    }
    return menus;
}

// A menu sits in a popup toplevel of its own, and that window's mapped state tells whether it is
// open.
bool popup_shown(GtkWidget* menu)
{
    return gtk_widget_get_mapped(gtk_widget_get_toplevel(menu)) != 0;
}

void point_at(GtkWidget* widget, bool click)
{
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    // An allocation is relative to the widget's window: with the origin at 100, an offset of 10
    // and a width of 60, the middle is at 140.
    x += allocation.x + allocation.width / 2;
    y += allocation.y + allocation.height / 2;
    if (click) {
        click_on_screen(x, y);
    } else {
        // Two positions a pixel apart give a real motion even if the pointer already rests on the
        // target.
        move_pointer_on_screen(x - 1, y);
        pump_for(50);
        move_pointer_on_screen(x, y);
    }
}

// The menu must be open, since its popup window supplies the place and size. The caller releases
// the picture, which can be null.
GdkPixbuf* take_screen_picture_of(GtkWidget* menu)
{
    GdkWindow* popup = gtk_widget_get_window(gtk_widget_get_toplevel(menu));
    int x = 0, y = 0;
    gdk_window_get_origin(popup, &x, &y);
    return gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y,
                                      gdk_window_get_width(popup), gdk_window_get_height(popup));
}

class MenuPopups : public testing::TestWithParam<popup_case> {};

}  // namespace

TEST_P(MenuPopups, OpenMenuShowsItsItemsOverTheRepaintedWindow)
{
    const popup_case& c = GetParam();
    std::string program = make_program_home((std::string("menu-popup-") + c.name).c_str());
    answer_message_boxes();
    ASSERT_EQ(start_front_end(program.c_str(), ""), 0);
    term_window& main = term_windows[main_window_index];
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(main.window_handle) != 0; }, 5000));
    pump_for(300);

    std::vector<GtkWidget*> menus = menus_leading_to(find_menu_item(c.identifier));
    ASSERT_GT(static_cast<int>(menus.size()), c.level);
    // A submenu's item can be pointed at only once the menu holding it is on the screen, so each
    // level is waited for.
    for (int level = 0; level <= c.level; ++level) {
        point_at(gtk_menu_get_attach_widget(GTK_MENU(menus[level])), level == 0);
        ASSERT_TRUE(pump_until([&] { return popup_shown(menus[level]); }, 3000))
            << "level " << level << " of the " << c.name << " menu never opened";
    }
    pump_for(300);
    invalidate_window(&main);
    pump_for(300);
    // Checked again because a popup that closed during the repaint would leave a picture of
    // whatever lay beneath.
    ASSERT_TRUE(popup_shown(menus[c.level])) << "the menu closed by itself";

    GdkPixbuf* shot = take_screen_picture_of(menus[c.level]);
    ASSERT_NE(shot, nullptr);
    std::string file_name = std::string("menu_") + c.name + ".png";
    std::string actual = fs::path(program).parent_path().string() + "/" + file_name;
    // Saved before the comparison, so a failed run leaves its picture to look at.
    gdk_pixbuf_save(shot, actual.c_str(), "png", nullptr, nullptr);
    std::string reference = reference_picture_path(file_name.c_str());
    if (writing_references())
        ASSERT_TRUE(gdk_pixbuf_save(shot, reference.c_str(), "png", nullptr, nullptr));
    else
        EXPECT_LE(share_of_differing_pixels(shot, reference), differing_share_allowed)
            << "the picture taken is " << actual;
    g_object_unref(shot);

    // The parent of the first menu's attach widget is the menu bar; deactivating it closes the
    // whole chain.
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(gtk_widget_get_parent(
        gtk_menu_get_attach_widget(GTK_MENU(menus[0])))));
    EXPECT_TRUE(pump_until([&] { return !popup_shown(menus[0]); }, 3000));
}

INSTANTIATE_TEST_SUITE_P(EveryMenu, MenuPopups, testing::ValuesIn(popup_cases),
                         [](const testing::TestParamInfo<popup_case>& info) {
                             return std::string(info.param.name);
                         });
