/*
 * Serves each request on the app scheme from the asset store. The decoded URL path and the stored
 * policy go to assets::answer_request, whose status selects one of three results: a not-found
 * failure, a logged request failure, or a reply carrying the body and content type.
 */
#include "assets/asset_scheme_handler.hpp"

#include <QBuffer>
#include <QDebug>
#include <QWebEngineUrlRequestJob>

#include "assets/resolver.hpp"

namespace qm::shell {

AssetSchemeHandler::AssetSchemeHandler(const assets::AssetStore& store, std::string policy,
                                       QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), store_(store), policy_(std::move(policy)) {}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const auto path = job->requestUrl().path(QUrl::FullyDecoded).toStdString();
  auto response = assets::answer_request(store_, path, policy_);
  using Status = assets::AssetResponse::Status;
  if (response.status == Status::not_found) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  if (response.status == Status::broken) {
    qWarning().noquote() << "asset store: cannot decompress the entry for" << path.c_str();
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
    return;
  }
  // The body is copied into the buffer, and parenting the buffer to the job frees it when the job
  // is done.
  auto* buffer = new QBuffer(job);  // owned by the job, freed with it
  buffer->setData(QByteArray::fromStdString(response.body));
  buffer->open(QIODevice::ReadOnly);
  job->reply(QByteArray::fromStdString(response.content_type), buffer);
}

}  // namespace qm::shell
