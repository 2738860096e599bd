#include "state/product_cubit.h"

#include "services/global_services.h"
#include "services/locator.h"
#include "services/product_service.h"

namespace {

// The web service's "message", or a text naming the refused status.
QString refusalText(const api::Reply& reply)
{
    if (reply.body.is_object()) {
        const auto message = reply.body.find("message");
        if (message != reply.body.end() && message->is_string())
            return QString::fromStdString(message->get<std::string>());
    }
    return QStringLiteral("The request was refused (status %1)").arg(reply.status());
}

QString requestFailureText(const api::RequestFailure& failure)
{
    if (failure.reply())
        return refusalText(*failure.reply());
    return failure.description();
}

// A create without an id, else an update. Chosen outside any co_await: GCC 12 destroys the
// temporaries of a conditional inside one twice, freeing the request's frame while it runs.
QCoro::Task<api::Reply> sendForm(ProductFormInput form, api::ActionKey key)
{
    if (form.id)
        return ProductService().updateProduct(std::move(form), std::move(key));
    return ProductService().createProduct(std::move(form), std::move(key));
}

} // namespace

ProductState createOutcome(const api::Reply& reply)
{
    if (isSuccessStatus(reply))
        return ProductCreated{};
    return ProductsError{refusalText(reply)};
}

QCoro::Task<> ProductCubit::getProducts(int page)
{
    const auto alive = liveness();
    publish(ProductLoading{});
    try {
        const api::Reply reply = co_await ProductService().getProducts(page);
        if (alive.expired())
            co_return;
        if (!isSuccessStatus(reply)) {
            publish(ProductsError{refusalText(reply)});
            co_return;
        }
        publish(ProductsListRender{readInventories(reply.body)});
    } catch (const std::exception& failure) {
        if (!alive.expired())
            publish(ProductsError{api::failureText(failure)});
    }
}

QCoro::Task<> ProductCubit::createProduct(ProductFormInput form)
{
    const auto alive = liveness();
    publish(ProductLoading{});
    try {
        const api::json request{{"form", form.toMap()}, {"picture", form.pickedImage.value_or(QString()).toStdString()}};
        const api::ActionKey key = m_saveKey.keyFor(form.id.value_or(QString()), request);
        const api::Reply reply = co_await sendForm(std::move(form), key);
        if (alive.expired())
            co_return;
        if (isSuccessStatus(reply))
            m_saveKey.succeeded();
        publish(createOutcome(reply));
    } catch (const api::RequestFailure& failure) {
        if (!alive.expired())
            publish(ProductsError{requestFailureText(failure)});
    } catch (const std::exception& failure) {
        // Nothing was sent (an unreadable picture): no error hook has spoken, and the editor has
        // closed, so the user learns here that the product was not saved.
        locator.get<GlobalServices>().errorSnackBar(api::failureText(failure));
        if (!alive.expired())
            publish(ProductsError{api::failureText(failure)});
    }
}

QCoro::Task<> ProductCubit::deleteProduct(ProductRef product, int page)
{
    const auto alive = liveness();
    try {
        const api::Reply reply = co_await ProductService().deleteProduct(std::move(product));
        if (alive.expired())
            co_return;
        if (!isSuccessStatus(reply)) {
            publish(ProductsError{refusalText(reply)});
            co_return;
        }
    } catch (const std::exception& failure) {
        if (alive.expired())
            co_return;
        publish(ProductsError{api::failureText(failure)});
    }
    co_await getProducts(page);
}
