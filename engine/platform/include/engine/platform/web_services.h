#pragma once
// The browser's platform services: links open in a new tab (http and https only), the file
// picker is the page's own file input, pictures dropped on the page arrive as files, and the
// folders the game keeps (preferences, the user collection) live in the browser's persistent
// storage, copied there after every change. The page (web/pre.js) holds the browser's side.
#include <string>

namespace engine {

class Services;

void InstallWebServices(Services& engine);

// The next file dropped on the page, once the page has copied it into the program's files.
bool TakeDroppedFile(std::string& path);

// Copies the kept folders to the browser's storage now (the page also does so a moment after
// any change): the storage takes the whole copy in one transaction or none of it.
void SyncStorage();

}  // namespace engine
