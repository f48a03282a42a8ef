#pragma once

#include <QImage>
#include <QString>

// A text as a QR code the operator can scan with a tablet's camera: black modules on white,
// `scale` pixels each, with the four-module quiet zone around the symbol that readers need.
// A null image when the text is empty or too long for a QR code.
QImage qrCodeImage(const QString &text, int scale);
