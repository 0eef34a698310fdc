// The ncurses view of the virtual screen (filled in with the terminal backend).
