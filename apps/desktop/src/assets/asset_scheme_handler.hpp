#pragma once

#include <QWebEngineUrlSchemeHandler>
#include <string>

#include "assets/asset_store.hpp"

namespace qm::shell {

// Answers every request on the app origin from the asset store.
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  AssetSchemeHandler(const assets::AssetStore& store, std::string policy,
                     QObject* parent = nullptr);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  const assets::AssetStore& store_;
  std::string policy_;
};

}  // namespace qm::shell
