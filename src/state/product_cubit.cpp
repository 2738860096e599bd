#include "state/product_cubit.h"

#include "services/api_v1/custom_interceptor.h"
#include "services/product_service.h"

namespace {

// A create without an id, else an update. Chosen outside any co_await: GCC 12 destroys the
// temporaries of a conditional inside one twice, freeing the request's frame while it runs.
QCoro::Task<api::Reply> sendForm(ProductFormInput form, api::ActionKey key)
{
    if (form.id)
        return ProductService().updateProduct(std::move(form), std::move(key));
    return ProductService().createProduct(std::move(form), std::move(key));
}

} // namespace

QCoro::Task<> ProductCubit::getProducts(int page)
{
    const auto alive = liveness();
    publish(ProductLoading{});
    try {
        const api::Reply reply = co_await ProductService().getProducts(page);
        api::requireSuccess(reply);
        if (!alive.expired())
            publish(ProductsListRender{readInventories(reply.body)});
    } catch (const std::exception& failure) {
        api::showFailure(failure);
        if (!alive.expired())
            publish(ProductsError{api::messageOf(failure)});
    }
}

QCoro::Task<> ProductCubit::createProduct(ProductFormInput form)
{
    const auto alive = liveness();
    publish(ProductLoading{});
    try {
        const api::json request{{"form", form.toMap()},
                                {"picture", form.pickedImage.value_or(QString()).toStdString()}};
        const api::ActionKey key = m_saveKey.keyFor(form.id.value_or(QString()), request);
        api::requireSuccess(co_await sendForm(std::move(form), key));
    } catch (const std::exception& failure) {
        api::showFailure(failure); // a form that could not be sent (an unreadable picture) has no notice yet
        if (!alive.expired())
            publish(ProductsError{api::messageOf(failure)});
        co_return;
    }
    if (alive.expired())
        co_return;
    m_saveKey.succeeded();
    publish(ProductCreated{});
}

QCoro::Task<> ProductCubit::deleteProduct(ProductRef product, int page)
{
    const auto alive = liveness();
    try {
        api::requireSuccess(co_await ProductService().deleteProduct(std::move(product)));
    } catch (const std::exception& failure) {
        api::showFailure(failure);
        if (alive.expired())
            co_return;
        publish(ProductsError{api::messageOf(failure)}); // then the page all the same
    }
    if (!alive.expired())
        co_await getProducts(page);
}
