#pragma once

// Guard access to shared files; they do nothing here until the preference-file reader lands.
void begin_shared_file_access();
void end_shared_file_access();
