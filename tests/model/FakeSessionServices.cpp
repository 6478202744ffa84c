/*
 * Builds project and user replies with fixed plausible fields for tests, leaving the caller to
 * choose the rest.
 */
#include "FakeSessionServices.h"

namespace tavlin::test {

GeneratedAPI::ProjectResponse project(QString title, QString kind)
{
    GeneratedAPI::ProjectResponse p;
    // Ids are random, so two projects with the same title still differ; a test must keep the
    // returned object to know its id.
    p.id = QUuid::createUuid();
    p.ownerId = QUuid::createUuid();
    p.title = std::move(title);
    p.projectKind = std::move(kind);
    p.projectType = QStringLiteral("wedding");
    p.status = QStringLiteral("active");
    p.createdAt = p.updatedAt = QStringLiteral("2026-12-01T10:00:00Z");
    return p;
}

GeneratedAPI::UserResponse user(QString email, bool verified)
{
    GeneratedAPI::UserResponse u;
    u.id = QUuid::createUuid();
    u.email = std::move(email);
    u.name = QStringLiteral("Ada");
    u.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
    u.emailVerified = verified;
    return u;
}

} // namespace tavlin::test
