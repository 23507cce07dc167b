// The pictures compiled into the program: the XPM sources written by
// tools/gen_images.py and the file-like names the program asks for them by.
// Plain data, shared by the picture lookup (images_ui.cpp) and the tests of the reader.
#pragma once

#include <cstddef>

// clang-format off
#include "images/k_a_gif.xpm"
#include "images/k_b1_gif.xpm"
#include "images/s_a_jpg.xpm"
#include "images/s_b_jpg.xpm"
#include "images/t_rtz_a_jpg.xpm"
#include "images/t_rtz_b_jpg.xpm"
#include "images/t_rew_a_jpg.xpm"
#include "images/t_rew_b_jpg.xpm"
#include "images/t_ff_a_jpg.xpm"
#include "images/t_ff_b_jpg.xpm"
#include "images/t_rec_a_jpg.xpm"
#include "images/t_rec_b_jpg.xpm"
#include "images/t_stop_a_jpg.xpm"
#include "images/t_stop_b_jpg.xpm"
#include "images/t_play_a_jpg.xpm"
#include "images/t_play_b_jpg.xpm"
#include "images/f_a_jpg.xpm"
#include "images/f_b_jpg.xpm"
#include "images/w_a_jpg.xpm"
#include "images/w_b_jpg.xpm"
#include "images/bc_a_jpg.xpm"
#include "images/bc_b_jpg.xpm"
#include "images/p1_a_jpg.xpm"
#include "images/p1_b_jpg.xpm"
#include "images/p2_a_jpg.xpm"
#include "images/p2_b_jpg.xpm"
#include "images/kb_a_jpg.xpm"
#include "images/kb_b_jpg.xpm"
#include "images/tilo_icon_ico.xpm"
// clang-format on

namespace tonarix {

struct EmbeddedImage {
    const char* name;
    const char* const* xpm;
    std::size_t lines;
};

template <std::size_t N>
constexpr EmbeddedImage embedded(const char* name, const char* const (&xpm)[N]) {
    return {name, xpm, N};
}

// Each file that includes this has its own copy of the table, as of the pictures
// (the XPM arrays have internal linkage); only images_ui.cpp and the tests include it.
static constexpr EmbeddedImage kEmbeddedImages[] = {
    embedded("K-A.gif", k_a_gif_xpm),
    embedded("K-B1.gif", k_b1_gif_xpm),
    embedded("S-A.jpg", s_a_jpg_xpm),
    embedded("S-B.jpg", s_b_jpg_xpm),
    embedded("T-RTZ-A.jpg", t_rtz_a_jpg_xpm),
    embedded("T-RTZ-B.jpg", t_rtz_b_jpg_xpm),
    embedded("T-REW-A.jpg", t_rew_a_jpg_xpm),
    embedded("T-REW-B.jpg", t_rew_b_jpg_xpm),
    embedded("T-FF-A.jpg", t_ff_a_jpg_xpm),
    embedded("T-FF-B.jpg", t_ff_b_jpg_xpm),
    embedded("T-REC-A.jpg", t_rec_a_jpg_xpm),
    embedded("T-REC-B.jpg", t_rec_b_jpg_xpm),
    embedded("T-STOP-A.jpg", t_stop_a_jpg_xpm),
    embedded("T-STOP-B.jpg", t_stop_b_jpg_xpm),
    embedded("T-PLAY-A.jpg", t_play_a_jpg_xpm),
    embedded("T-PLAY-B.jpg", t_play_b_jpg_xpm),
    embedded("F-A.jpg", f_a_jpg_xpm),
    embedded("F-B.jpg", f_b_jpg_xpm),
    embedded("W-A.jpg", w_a_jpg_xpm),
    embedded("W-B.jpg", w_b_jpg_xpm),
    embedded("BC-A.jpg", bc_a_jpg_xpm),
    embedded("BC-B.jpg", bc_b_jpg_xpm),
    embedded("P1-A.jpg", p1_a_jpg_xpm),
    embedded("P1-B.jpg", p1_b_jpg_xpm),
    embedded("P2-A.jpg", p2_a_jpg_xpm),
    embedded("P2-B.jpg", p2_b_jpg_xpm),
    embedded("KB-A.jpg", kb_a_jpg_xpm),
    embedded("KB-B.jpg", kb_b_jpg_xpm),
    embedded("tilo-icon.ico", tilo_icon_ico_xpm),
};

}  // namespace tonarix
