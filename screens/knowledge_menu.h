#pragma once

// The "~" and "|" commands: the menu of the knowledge browsers, the home's
// contents and the preference actions, with the screen saved around it.
void show_knowledge_menu();

// The home's items by full name, shown through the text browser.  The
// listing goes through a private temporary file that is always removed.
void show_home_contents();
