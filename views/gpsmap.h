#pragma once
/*
** The GPS ("rally") map mode: the map views show the pilots' GPS paths
** (latitude against longitude) of their shown laps instead of a track map,
** each pilot's marker follows the cursor along its own path, and the car's
** position and speed go to the globe link's placemark while the floating
** map is shown. Owns no state: it draws into the views of mapviews.
** User-interface thread only.
*/
struct MapView;
struct PageGraphes;
struct PilotSession;

/* The GPS traces of every loaded pilot with LAT and LONG (pilot A, then
** pilot B, in the XY styles 4 + pilot) drawn into the view with automatic
** axes; the globe's camera is centred on pilot A's lap when a globe is
** linked. -1 when the view has no graph record, else 0. */
int DrawGpsTraceMap(MapView *view);

/* The pilot's marker to its GPS trace point at the page's cursor, and the
** placemark rewritten with that point and the speed there; only while the
** floating map is shown and the view holds that pilot's trace. */
void UpdateGpsMapMarker(PilotSession *pilot, MapView *view, const PageGraphes *page);
