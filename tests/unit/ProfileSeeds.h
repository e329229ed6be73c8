// Seeds of generated files that once failed the save against the platform, run on every run
// beside the run's own seeds. Add each new one, with what it showed.
#pragma once

inline constexpr unsigned kSeedsThatOnceFailed[] = {
    0, // placeholder: the list is read as it stands; a seed of 0 is a player's file saved on a full disk
};
