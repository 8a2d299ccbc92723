// The rows of the screen that a terminal of 24 rows shows.
//
// The programs draw 25 rows; a terminal of 24 (xterm's default size, or a
// 25-row window under tmux, whose status line takes one) shows 24 of them,
// the top row or the bottom row left out, never scrolled. Which one:
//
//  1. the cursor, where it shows, is always in sight (a form's field);
//  2. else a blank row is the one left out (the article, the menus and the
//     closing line leave the bottom row blank);
//  3. else the row that changed when the other did not comes into sight
//     (a help line at the bottom that follows the field);
//  4. else the window stays where it is; at first it shows the bottom 24
//     rows, since the prompts, help and status lines stand at the bottom and
//     the top row is a border.
#pragma once

#include "platform/render/picture.h"
#include "platform/terminal/screen_view.h"

namespace dos {

// The first screen row (0-based) of a window of `rows` rows onto the 25:
// 0 for a terminal of 25 rows or more. `last` is the view shown before (null
// at first), `top` the window's first row then.
int ChooseWindowTop(const Picture& picture, const TermView& view, const TermView* last, int top,
                    int rows);

// `out` becomes rows top .. top + rows - 1 of `view`, moved up to row 0; the
// cursor moves with them and is hidden when its row is out of sight.
void CutWindow(const TermView& view, int top, int rows, TermView& out);

}  // namespace dos
