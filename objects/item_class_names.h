#pragma once

// The Japanese name of an object class by tval ("剣", "薬", ...), as the
// weight sentence of a description and the spell texts speak of it.

// Null when the tval names no class.
const char* item_class_name(int tval);
