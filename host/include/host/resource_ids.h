// The numbers of the executable's resources, for the resource script
// (resources/orvat.rc.in) and for the code that loads them, so both name the
// same one. A resource compiler reads this header too: defines only.
#ifndef ORVAT_HOST_RESOURCE_IDS_H_
#define ORVAT_HOST_RESOURCE_IDS_H_

// The icon group: the window class's icon, and the file's icon in Explorer.
#define ORVAT_APP_ICON_RESOURCE 101

#endif  // ORVAT_HOST_RESOURCE_IDS_H_
