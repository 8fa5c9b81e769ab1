#pragma once
// Everything of the backend client: the facade, the request frame, the
// caches and limiter, the clocks, pictures, the endpoint catalogue and the
// server-message inbox.
#include "src/backend/Endpoints.h"
#include "src/backend/RequestCaches.h"
#include "src/backend/ServerMessages.h"
#include "src/backend/ServerRequest.h"
#include "src/backend/ServerTime.h"
#include "src/backend/TextureRequest.h"
#include "src/backend/UrlBuilder.h"
#include "src/backend/XaServerConstants.h"
#include "src/backend/XaServerRequestsBackend.h"
