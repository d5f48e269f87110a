#pragma once
/*
** Callbacks that the panel resources name but whose commands are not built
** yet. Each name is registered with a function that does nothing, so that
** every panel loads now; when a command is built, its module registers the
** real function and the name leaves the lists of callbacks_pending.cpp.
*/

/* Registers every pending name. Call it before the first LoadPanel and
** before the modules register their own callbacks: a later registration of
** a name replaces the placeholder. */
void RegisterPendingCallbacks();
