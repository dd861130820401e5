#pragma once
class QNetworkAccessManager;

// The application's one HTTP client, shared by the camera link and the live view.
QNetworkAccessManager *networkAccessManager();
