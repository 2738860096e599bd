#include "state/product_cubit.h"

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

std::optional<ProductState> productsError(const std::exception& failure)
{
    return ProductsError{api::messageOf(failure)};
}

} // namespace

QCoro::Task<> ProductCubit::getProducts(int page)
{
    publish(ProductLoading{});
    return guarded("products", _loadProducts(page), productsError);
}

QCoro::Task<> ProductCubit::_loadProducts(int page)
{
    const api::Reply reply = co_await whileAlive(ProductService().getProducts(page));
    publish(ProductsListRender{readInventories(reply.body)});
}

QCoro::Task<> ProductCubit::createProduct(ProductFormInput form)
{
    publish(ProductLoading{});
    // A form that could not be sent (an unreadable picture) has no notice yet: the guard shows it.
    return guarded("product save", _saveProduct(std::move(form)), productsError);
}

QCoro::Task<> ProductCubit::_saveProduct(ProductFormInput form)
{
    const api::json request{{"form", form.toMap()}, {"picture", form.pickedImage.value_or(QString()).toStdString()}};
    const api::ActionKey key = m_saveKey.keyFor(form.id.value_or(QString()), request);
    co_await whileAlive(sendForm(std::move(form), key));
    m_saveKey.succeeded();
    publish(ProductCreated{});
}

QCoro::Task<> ProductCubit::deleteProduct(ProductRef product, int page)
{
    const auto alive = liveness();
    co_await guarded("product deletion", _deleteProduct(std::move(product)), productsError);
    if (!alive.expired())
        co_await getProducts(page); // after a failure too: then the page all the same
}

QCoro::Task<> ProductCubit::_deleteProduct(ProductRef product)
{
    co_await whileAlive(ProductService().deleteProduct(std::move(product)));
}
