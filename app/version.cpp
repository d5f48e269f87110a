/* The program's version, shown in the main window's title after "Lunvo v". */
extern const char gVersionText[] = "3.1.6";
