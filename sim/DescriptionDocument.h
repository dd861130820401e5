#pragma once
// The UPnP device description the simulator serves at /dd.xml, in either of the forms
// real cameras send: the vendor prefix declared on the root or on the vendor block,
// indented or all on one line.
#include "CameraSimulator.h"

namespace camsim::DescriptionDocument {

QByteArray make(const SimulatorConfig &config, const QString &uuid, const QUrl &actionListUrl);

} // namespace camsim::DescriptionDocument
