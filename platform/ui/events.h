#pragma once
/*
** Event codes and callback signatures of the user-interface layer.
**
** A control or panel callback gets (panel, control, event, callbackData,
** eventData1, eventData2) and returns 0 (a non-zero return from a key press
** swallows the key). Only user actions raise events; values set from code
** raise none.
*/

enum UiEvent {
    EVENT_NONE = 0,
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_LEFT_CLICK = 3,              /* eventData1 = y, eventData2 = x (panel pixels) */
    EVENT_LEFT_DOUBLE_CLICK = 4,
    EVENT_RIGHT_CLICK = 5,
    EVENT_RIGHT_DOUBLE_CLICK = 6,
    EVENT_KEYPRESS = 7,                /* eventData1 = key code with modifiers */
    EVENT_GOT_FOCUS = 8,
    EVENT_LOST_FOCUS = 9,
    EVENT_CLOSE = 11,
    EVENT_PANEL_SIZE = 12,
    EVENT_PANEL_MOVE = 13,
    EVENT_TIMER_TICK = 15,
    EVENT_DISCARD = 16,
    EVENT_EXPAND = 17,                 /* tree item expanded: eventData2 = item handle */
    EVENT_COLLAPSE = 18,
    EVENT_DRAG = 19,                   /* graph drag finished: see GraphDragInfo */
    EVENT_DROP = 20,
    EVENT_LABEL_CHANGED = 21,          /* tree label edited: eventData2 = item handle */
    EVENT_MOUSE_MOVE = 22,
    EVENT_ACTIVE_TAB_CHANGE = 6000,    /* tab strip: raised on the new page's panel */
};

typedef int (*CtrlCallbackPtr)(int panel, int control, int event, void *callbackData,
                               int eventData1, int eventData2);
typedef int (*PanelCallbackPtr)(int panel, int event, void *callbackData,
                                int eventData1, int eventData2);
typedef void (*MenuCallbackPtr)(int menuBar, int menuItem, void *callbackData, int panel);
