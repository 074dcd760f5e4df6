#pragma once

// How often each ability occurs on the artifacts of each class, learned from
// the standard artifacts of the 256-slot table (the rated slots of
// artifact_rating) into ability_frequency, scaled by the class counts.

void survey_ability_frequencies();
