#pragma once

#include "data/data_file.h"
#include "data/data_file_descriptor.h"
#include "data/store_defs.h"

// Line parsers of the files "store", "shop_own" and "cost_adj": one line and
// the file's header -> 0 or a data_file_error.
int parse_store_line(char* line, data_file_header* header);
int parse_shop_own_line(char* line, data_file_header* header);
int parse_cost_adj_line(char* line, data_file_header* header);

extern const data_file_descriptor store_file;
extern const data_file_descriptor shop_own_file;
extern const data_file_descriptor cost_adj_file;
